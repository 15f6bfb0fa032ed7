#include "document/projectdocument.h"

#include "store/projectstore.h"
#include "store/schema.h"

#include <QFileInfo>

namespace velmix {

namespace {

bool fileExists(const QByteArray& path) {
    return QFileInfo(QString::fromUtf8(path)).isFile();
}

} // namespace

ProjectDocument::ProjectDocument(QObject* parent)
    : QObject(parent), store_(std::make_unique<ProjectStore>()) {
}

ProjectDocument::~ProjectDocument() = default;

std::shared_ptr<const ProjectStore> ProjectDocument::snapshot() const {
    return std::make_shared<const ProjectStore>(*store_);
}

void ProjectDocument::replaceStore(std::unique_ptr<ProjectStore> store) {
    if (!store)
        store = std::make_unique<ProjectStore>();
    const QString oldName = store_->fileName();
    emit aboutToReplaceStore();
    store_ = std::move(store);
    slides_.clear();
    emit storeReplaced();
    emit slideListChanged();
    emit showSettingsChanged();
    if (store_->fileName() != oldName)
        emit fileNameChanged(store_->fileName());
    reportModified();
}

std::unique_ptr<ProjectStore> ProjectDocument::readProject(const QString& fileName) {
    return ProjectStore::fromFile(fileName);
}

QString ProjectDocument::fileName() const {
    return store_->fileName();
}

void ProjectDocument::setFileName(const QString& fileName) {
    if (store_->fileName() == fileName)
        return;
    store_->setFileName(fileName);
    emit fileNameChanged(fileName);
}

bool ProjectDocument::isModified() const {
    return store_->isModified();
}

void ProjectDocument::setModified(bool modified) {
    store_->setModified(modified);
    reportModified();
}

void ProjectDocument::save() {
    store_->saveToFile(); // throws before clearing the flag
    setModified(false);
}

bool ProjectDocument::addSlide(const QByteArray& path, const FontSpec& font) {
    if (!slides_.append(path))
        return false;
    schema::write(*store_, path, schema::Font, font);
    schema::write(*store_, path, schema::ShowCaption, true);
    emit slideListChanged();
    reportModified();
    return true;
}

void ProjectDocument::removeSlides(const QList<int>& indexes) {
    for (int index : indexes) {
        if (index >= 0 && index < slides_.count())
            store_->eraseSection(slides_.at(index));
    }
    const bool removed = !slides_.remove(indexes).isEmpty();
    syncImageList();
    if (removed)
        emit slideListChanged();
    reportModified();
}

QList<int> ProjectDocument::moveSlides(const QList<int>& indexes, int target) {
    const QList<QByteArray> before = slides_.paths();
    const QList<int> moved = slides_.move(indexes, target);
    syncImageList();
    if (slides_.paths() != before)
        emit slideListChanged();
    reportModified();
    return moved;
}

void ProjectDocument::syncImageList() {
    const QList<QByteArray> stored = schema::read(*store_, schema::kGlobal, schema::ImageList);
    if (stored != slides_.paths()) {
        schema::write(*store_, schema::kGlobal, schema::ImageList, slides_.paths());
        reportModified();
    }
}

ProjectDocument::Missing ProjectDocument::loadSlideList(const ProgressFunction& progress,
                                                        const ExistsFunction& exists) {
    const ExistsFunction present = exists ? exists : ExistsFunction(fileExists);
    Missing missing;

    QList<QByteArray> music = schema::read(*store_, schema::kGlobal, schema::Music);
    music.removeIf([&](const QByteArray& path) {
        if (present(path))
            return false;
        missing.music.append(path);
        return true;
    });
    // Written back also when nothing was dropped, as the load always has.
    schema::write(*store_, schema::kGlobal, schema::Music, music);

    slides_.clear();
    const QList<QByteArray> listed = schema::read(*store_, schema::kGlobal, schema::ImageList);
    for (const QByteArray& path : listed) {
        if (present(path)) {
            if (progress)
                progress(path);
            slides_.append(path);
        } else {
            store_->eraseSection(path);
            missing.slides.append(schema::fileNamePart(path));
        }
    }
    syncImageList();
    emit slideListChanged();
    if (!missing.music.isEmpty())
        emit showSettingsChanged();
    reportModified();
    return missing;
}

void ProjectDocument::changeSlide(const QByteArray& section,
                                  const std::function<void(ProjectStore&)>& write) {
    write(*store_);
    emit slideChanged(section);
    reportModified();
}

void ProjectDocument::changeShowSettings(const std::function<void(ProjectStore&)>& write) {
    write(*store_);
    emit showSettingsChanged();
    reportModified();
}

void ProjectDocument::reportModified() {
    if (store_->isModified() == lastModified_)
        return;
    lastModified_ = store_->isModified();
    emit modifiedChanged(lastModified_);
}

} // namespace velmix
