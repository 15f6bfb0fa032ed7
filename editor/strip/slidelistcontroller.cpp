#include "editor/strip/slidelistcontroller.h"

#include "document/slidewriters.h"
#include "editor/canvas/canvascontroller.h"
#include "editor/strip/folderimport.h"
#include "editor/strip/getdirdialog.h"
#include "editor/strip/slidestrip.h"
#include "render/picturedecoder.h"
#include "store/schema.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>

namespace velmix {

namespace {

// Texts longer than this are cut by the store, which would part a slide from its keys.
constexpr qsizetype kMaxPathBytes = 500;

// The open-picture dialog's filter: every type the decoder reads, in either letter case.
QStringList pictureFilters() {
    QStringList patterns;
    for (const QString& ext : render::pictureExtensions())
        patterns << "*" + ext << "*" + ext.toUpper();
    return {QStringLiteral("Common Graphic Files (%1)").arg(patterns.join(' ')),
            QStringLiteral("All Files (*)")};
}

// The busy cursor for the length of a command, put back however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

SlideListController::SlideListController(SlideStrip* strip, CanvasController* canvas,
                                         StoreAccess store, QWidget* dialogParent, QObject* parent)
    : QObject(parent), strip_(strip), canvas_(canvas), store_(std::move(store)),
      dialogParent_(dialogParent) {
    connect(strip_, &SlideStrip::entrySelected, this, &SlideListController::showEntry);
    connect(strip_, &SlideStrip::entryDeselected, this, [this] {
        emit statusChanged();
        emit progressText(QString());
    });
    connect(strip_, &SlideStrip::selectionChanged, this, &SlideListController::statusChanged);
    connect(strip_, &SlideStrip::orderChanged, this, [this] {
        syncImageList();
        emit statusChanged();
    });
    connect(strip_, &SlideStrip::filesDropped, this, &SlideListController::addDropped);
    connect(strip_, &SlideStrip::thumbnailArrived, this, &SlideListController::thumbnailArrived);
    connect(canvas_, &CanvasController::slideShown, this, &SlideListController::progressText);
    connect(canvas_, &CanvasController::statusChanged, this, &SlideListController::statusChanged);
}

bool SlideListController::slideExists(const QString& path) const {
    return strip_->contains(path);
}

void SlideListController::addSlides() {
    QFileDialog dialog(dialogParent_);
    dialog.setObjectName(QStringLiteral("dlgOpenImage"));
    dialog.setWindowTitle(QStringLiteral("Open"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(pictureFilters());
    if (dialog.exec() == QDialog::Accepted)
        addFiles(dialog.selectedFiles());
    else
        syncImageList();
    emit statusChanged();
}

void SlideListController::addSlidesFromDirectory() {
    GetDirDialog dialog(dialogParent_);
    if (dialog.exec() == QDialog::Accepted)
        addFolder(dialog.folder(), dialog.includeSubFolders());
    syncImageList();
    emit statusChanged();
}

void SlideListController::addFolder(const QString& folder, bool subFolders) {
    QStringList pictures;
    {
        BusyCursor busy;
        pictures = picturesInFolder(folder, subFolders);
    }
    addFiles(pictures);
}

void SlideListController::addDropped(const QStringList& paths) {
    QStringList files;
    {
        BusyCursor busy;
        for (const QString& path : paths) {
            const QFileInfo info(path);
            if (info.isDir()) {
                files << picturesInFolder(path, true);
            } else if (info.isFile()) {
                const QString ext = "." + info.suffix().toLower();
                if (render::pictureExtensions().contains(ext))
                    files << path;
            }
        }
    }
    addFiles(files);
}

void SlideListController::addFiles(const QStringList& paths) {
    TdmSlides* store = store_();
    if (!store)
        return;
    refused_.clear();
    QStringList added;
    QSet<QString> seen;
    for (const QString& path : paths) {
        if (strip_->contains(path) || seen.contains(path))
            continue; // already a slide: skipped without a word
        const QByteArray section = path.toUtf8();
        if (section.size() > kMaxPathBytes) {
            refused_ << path;
            continue;
        }
        seen.insert(path);
        added << path;
        writeNewSlide(*store, section);
    }
    if (!added.isEmpty()) {
        // The entries exist at once, in order; their thumbnails follow from the workers.
        adding_ = true;
        emit progressText(QStringLiteral("Adding ") + added.first());
        strip_->appendEntries(added);
    }
    syncImageList();
    emit statusChanged();
    if (!refused_.isEmpty())
        QMessageBox::warning(dialogParent_, QStringLiteral("Add Slides"),
                             QStringLiteral("%1 picture(s) were not added: a project holds paths "
                                            "of at most 500 bytes.\n\n%2")
                                 .arg(refused_.size())
                                 .arg(refused_.mid(0, 5).join('\n')));
}

void SlideListController::thumbnailArrived(const QString& path, int remaining) {
    if (!adding_)
        return;
    if (remaining > 0) {
        emit progressText(QStringLiteral("Adding ") + path);
        return;
    }
    adding_ = false;
    emit progressText(QString());
}

void SlideListController::deleteSelected() {
    if (TdmSlides* store = store_())
        for (int index : strip_->selection())
            store->EraseSection(strip_->infoText(index).toUtf8());
    strip_->deleteSelected();
    syncImageList();
    canvas_->clearCurrentSlide();
    if (strip_->currentIndex() < 0)
        canvas_->hideCanvas();
    else
        showCurrent();
    emit statusChanged();
}

void SlideListController::selectAll() {
    strip_->selectAll();
}

void SlideListController::showCurrent() {
    if (strip_->currentIndex() >= 0)
        showEntry(strip_->currentIndex());
}

void SlideListController::showFirst() {
    if (strip_->count() > 0)
        strip_->selectOnly(0);
    showCurrent();
}

void SlideListController::showPrevious() {
    // Before the first entry nothing moves; with no current entry nothing is selected.
    const int current = strip_->currentIndex();
    if (current > 0)
        strip_->selectOnly(current - 1);
    showCurrent();
}

void SlideListController::showNext() {
    const int current = strip_->currentIndex();
    if (current < 0 && strip_->count() > 0)
        strip_->selectOnly(0);
    else if (current >= 0 && current + 1 < strip_->count())
        strip_->selectOnly(current + 1);
    showCurrent();
}

void SlideListController::showLast() {
    if (strip_->count() > 0)
        strip_->selectOnly(strip_->count() - 1);
    showCurrent();
}

void SlideListController::showEntry(int index) {
    if (index < 0 || index >= strip_->count())
        return;
    canvas_->showSlide(strip_->fileName(index));
}

bool SlideListController::syncImageList() {
    TdmSlides* store = store_();
    if (!store)
        return false;
    QList<QByteArray> list;
    for (const QString& path : strip_->fileNames())
        list << path.toUtf8();
    if (schema::read(*store, schema::kGlobal, schema::ImageList) == list)
        return false;
    schema::write(*store, schema::kGlobal, schema::ImageList, list);
    return true;
}

} // namespace velmix
