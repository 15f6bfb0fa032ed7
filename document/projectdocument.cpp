/*
 * Owns the live ProjectStore and its undo history, and routes every change through edit(): a
 * StoreEdit records the rows of the named sections, the write runs on the store, and the step is
 * kept only when those rows differ afterwards. The slide order lives in slides_ and is mirrored
 * into the global ImageList key by syncImageList, which is why every slide-list edit names
 * schema::kGlobal among its sections. After replaceStore, loadSlideList must run to fill slides_
 * from the new store; pictures it cannot find are kept in lost_ for locatePictures. The modified
 * flag follows the history's clean index, and reportModified turns flag changes into
 * modifiedChanged signals.
 */
#include "document/projectdocument.h"

#include "document/storeedit.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/transitionstorage.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUndoStack>

namespace velmix {

namespace {

// isFile, so a folder with the slide's name counts as missing.
bool fileExists(const QByteArray& path) {
    return QFileInfo(QString::fromUtf8(path)).isFile();
}

// The merge ids of nudges, one per control.
constexpr int kNudgePicture = 1;
constexpr int kNudgeCaption = 2;

// ThisSlide, and any value outside the enum, falls through to "Change …"; for example "Slide
// Timing" with SelectedSlides gives "Apply Slide Timing to Selected Slides".
QString scopedText(const char* what, ApplyScope scope) {
    switch (scope) {
    case ApplyScope::SelectedSlides:
        return QStringLiteral("Apply %1 to Selected Slides").arg(QLatin1String(what));
    case ApplyScope::AllSlides:
        return QStringLiteral("Apply %1 to All Slides").arg(QLatin1String(what));
    case ApplyScope::ThisSlide:
        break;
    }
    return QStringLiteral("Change %1").arg(QLatin1String(what));
}

} // namespace

ProjectDocument::ProjectDocument(QObject* parent)
    : QObject(parent), store_(std::make_unique<ProjectStore>()), undo_(new QUndoStack(this)) {
    // Modified follows the history: clear exactly at the saved step.
    connect(undo_, &QUndoStack::indexChanged, this, [this] {
        // Runs on every push, undo and redo, so returning to the saved step clears the flag again;
        // reportModified then signals only if the flag really changed.
        store_->setModified(!undo_->isClean());
        reportModified();
    });
}

ProjectDocument::~ProjectDocument() = default;

std::shared_ptr<const ProjectStore> ProjectDocument::snapshot() const {
    return std::make_shared<const ProjectStore>(*store_);
}

// A null store is replaced by an empty one. slides_ and lost_ stay empty until loadSlideList reads
// the new store's list.
void ProjectDocument::replaceStore(std::unique_ptr<ProjectStore> store) {
    if (!store)
        store = std::make_unique<ProjectStore>();
    const QString oldName = store_->fileName();
    // Sent while the old store is still in place, so listeners can let go of it.
    emit aboutToReplaceStore();
    {
        const QSignalBlocker quiet(undo_); // the new store keeps its own flag
        undo_->clear();
    }
    store_ = std::move(store);
    slides_.clear();
    lost_.clear();
    // Sent by hand because the clear above ran with signals blocked; this also runs the handler
    // connected in the constructor.
    emit undo_->indexChanged(0); // the Edit menu's texts follow the empty history
    store_->setModified(store_->isModified());
    emit storeReplaced();
    emit slideListChanged();
    emit showSettingsChanged();
    // fileNameChanged is sent only when the name actually differs from the old store's.
    if (store_->fileName() != oldName)
        emit fileNameChanged(store_->fileName());
    reportModified();
}

// Only reads the file; this document and its history are left untouched.
std::unique_ptr<ProjectStore> ProjectDocument::readProject(const QString& fileName) {
    return ProjectStore::fromFile(fileName);
}

QString ProjectDocument::fileName() const {
    return store_->fileName();
}

// Setting the same name again sends no signal.
void ProjectDocument::setFileName(const QString& fileName) {
    if (store_->fileName() == fileName)
        return;
    store_->setFileName(fileName);
    emit fileNameChanged(fileName);
}

bool ProjectDocument::isModified() const {
    return store_->isModified();
}

// true calls resetClean, so no step in the history counts as saved and undoing never clears the
// flag; false marks the current step as the saved one.
void ProjectDocument::setModified(bool modified) {
    {
        const QSignalBlocker quiet(undo_);
        if (modified)
            undo_->resetClean();
        else
            undo_->setClean();
    }
    store_->setModified(modified);
    reportModified();
}

// If saveToFile throws, setModified is never reached and the document stays modified.
void ProjectDocument::save() {
    store_->saveToFile(); // throws before clearing the flag
    setModified(false);
}

// `sections` must cover every section `write` touches, or the step cannot restore them. For
// slide-list edits the ImageList key is rewritten before the after-rows are taken, so the list
// change is recorded in kGlobal. `mergeId` and `mergeKey` go to the StoreEdit unchanged, and the
// undo stack takes ownership of the pushed step.
void ProjectDocument::edit(const QString& text, const QList<QByteArray>& sections,
                           const std::function<void(ProjectStore&)>& write, int kind, int mergeId,
                           const QByteArray& mergeKey) {
    auto step = std::make_unique<StoreEdit>(*this, text, kind, mergeId, mergeKey);
    step->takeBefore(sections);
    write(*store_);
    if (kind & StoreEdit::SlideList)
        syncImageList();
    if (!step->takeAfter(sections)) {
        // The write may have set the store's flag; it is put back to the last reported value.
        store_->setModified(lastModified_); // identical rows: no step, no change
        return;
    }
    step->announce();
    undo_->push(step.release());
}

// Paths that are already slides, or repeated in `paths`, are dropped; for example [a, b, a] with a
// already a slide adds only b, named "Add Slide". Returns the added paths in their given order, or
// an empty list with no step. Each new slide gets `font` and a shown caption; without
// `fileNameCaption` its caption string is written empty.
QList<QByteArray> ProjectDocument::addSlides(const QList<QByteArray>& paths, const FontSpec& font,
                                             bool fileNameCaption) {
    QList<QByteArray> added;
    QSet<QByteArray> seen;
    for (const QByteArray& path : paths)
        if (!slides_.contains(path) && !seen.contains(path)) {
            seen.insert(path);
            added.append(path);
        }
    if (added.isEmpty())
        return added;
    QList<QByteArray> sections = added;
    sections.append(schema::kGlobal);
    const QString text = added.size() == 1 ? QStringLiteral("Add Slide")
                                           : QStringLiteral("Add %1 Slides").arg(added.size());
    edit(
        text, sections,
        [&](ProjectStore& store) {
            for (const QByteArray& path : added) {
                slides_.append(path);
                schema::write(store, path, schema::Font, font);
                schema::write(store, path, schema::ShowCaption, true);
                if (!fileNameCaption)
                    schema::write(store, path, schema::CaptionString, QByteArray());
            }
        },
        StoreEdit::SlideList);
    return added;
}

// Indexes out of range are ignored and repeats count once in the step's name.
void ProjectDocument::removeSlides(const QList<int>& indexes) {
    QList<QByteArray> sections;
    for (int index : indexes)
        if (index >= 0 && index < slides_.count() && !sections.contains(slides_.at(index)))
            sections.append(slides_.at(index));
    if (sections.isEmpty())
        return;
    const QString text = sections.size() == 1
                             ? QStringLiteral("Delete Slide")
                             : QStringLiteral("Delete %1 Slides").arg(sections.size());
    sections.append(schema::kGlobal);
    edit(
        text, sections,
        [&](ProjectStore& store) {
            // Sections are erased before slides_.remove, while the indexes still point at the old
            // positions.
            for (int index : indexes)
                if (index >= 0 && index < slides_.count())
                    store.eraseSection(slides_.at(index));
            slides_.remove(indexes);
        },
        StoreEdit::SlideList);
}

QList<int> ProjectDocument::moveSlides(const QList<int>& indexes, int target) {
    QList<int> moved;
    const QString text =
        indexes.size() == 1 ? QStringLiteral("Move Slide") : QStringLiteral("Move Slides");
    edit(
        text, {schema::kGlobal}, [&](ProjectStore&) { moved = slides_.move(indexes, target); },
        StoreEdit::SlideList);
    return moved;
}

// textSlide comes first in the sections and is not listed twice. `textWrite` runs before the
// per-slide writes, so if textSlide is also in `slides`, `write` runs on it afterwards. No
// sections means no step.
void ProjectDocument::applySlideWrite(
    const QString& text, const QList<QByteArray>& slides,
    const std::function<void(ProjectStore&, const QByteArray&)>& write, const QByteArray& textSlide,
    const std::function<void(ProjectStore&)>& textWrite) {
    QList<QByteArray> sections;
    if (!textSlide.isEmpty())
        sections.append(textSlide);
    for (const QByteArray& slide : slides)
        if (slide != textSlide)
            sections.append(slide);
    if (sections.isEmpty())
        return;
    edit(
        text, sections,
        [&](ProjectStore& store) {
            if (textWrite)
                textWrite(store);
            for (const QByteArray& slide : slides)
                write(store, slide);
        },
        StoreEdit::SlideKeys);
}

// Passes false to saveSlideCaption for each slide in `slides` and true for `textSlide`, whose
// write is left out when it is empty.
void ProjectDocument::setCaption(ApplyScope scope, const QList<QByteArray>& slides,
                                 const render::Caption& caption, const QByteArray& textSlide) {
    applySlideWrite(
        scopedText("Caption", scope), slides,
        [&](ProjectStore& s, const QByteArray& slide) {
            saveSlideCaption(s, slide, caption, false);
        },
        textSlide,
        textSlide.isEmpty()
            ? std::function<void(ProjectStore&)>()
            : [&](ProjectStore& s) { saveSlideCaption(s, textSlide, caption, true); });
}

void ProjectDocument::setPictureBox(ApplyScope scope, const QList<QByteArray>& slides,
                                    const render::PictureBox& box,
                                    const PicturePositioning& positioning) {
    applySlideWrite(scopedText("Image", scope), slides,
                    [&](ProjectStore& s, const QByteArray& slide) {
                        saveSlideImage(s, slide, box, positioning);
                    });
}

// Returns before encoding, since an empty slide list would make no step anyway.
void ProjectDocument::setBackground(ApplyScope scope, const QList<QByteArray>& slides,
                                    const render::SlideBackground& background) {
    if (slides.isEmpty())
        return;
    // Encoded once; the slides share the bytes until one changes.
    const QByteArray bitmap = backgroundBitmap(background);
    applySlideWrite(scopedText("Background", scope), slides,
                    [&](ProjectStore& s, const QByteArray& slide) {
                        saveSlideBackground(s, slide, background, bitmap);
                    });
}

// A nudge passes kNudgePicture with the slide as merge key; a drag or resize passes -1.
void ProjectDocument::movePicture(const QByteArray& slide, QRect bounds, Move how, bool sized) {
    edit(
        sized ? QStringLiteral("Size Picture") : QStringLiteral("Move Picture"), {slide},
        [&](ProjectStore& s) { saveMovedPicture(s, slide, bounds); }, StoreEdit::SlideKeys,
        how == Move::Nudge ? kNudgePicture : -1, slide);
}

// Like movePicture, but with kNudgeCaption and saveSlideCaption writing with true.
void ProjectDocument::moveCaption(const QByteArray& slide, const render::Caption& caption, Move how,
                                  bool sized) {
    edit(
        sized ? QStringLiteral("Size Caption") : QStringLiteral("Move Caption"), {slide},
        [&](ProjectStore& s) { saveSlideCaption(s, slide, caption, true); }, StoreEdit::SlideKeys,
        how == Move::Nudge ? kNudgeCaption : -1, slide);
}

void ProjectDocument::setSlideTiming(ApplyScope scope, const QList<QByteArray>& slides,
                                     const SlideTiming& timing) {
    applySlideWrite(scopedText("Slide Timing", scope), slides,
                    [&](ProjectStore& s, const QByteArray& slide) {
                        writeSlideSeconds(s, slide, timing.seconds);
                        writeSlideChange(s, slide, timing.change);
                    });
}

void ProjectDocument::setMotion(ApplyScope scope, const QList<QByteArray>& slides,
                                const std::optional<fx::Motion>& motion) {
    applySlideWrite(
        scopedText("Motion", scope), slides,
        [&](ProjectStore& s, const QByteArray& slide) { writeSlideMotion(s, slide, motion); });
}

// If a slide appears twice in `times`, the later time is written for it.
void ProjectDocument::fitSlideSeconds(const QList<std::pair<QByteArray, int32_t>>& times) {
    QList<QByteArray> slides;
    QHash<QByteArray, int32_t> seconds;
    for (const auto& [slide, time] : times) {
        slides.append(slide);
        seconds.insert(slide, time);
    }
    applySlideWrite(QStringLiteral("Fit to Music"), slides,
                    [&](ProjectStore& s, const QByteArray& slide) {
                        writeSlideSeconds(s, slide, seconds.value(slide));
                    });
}

// The settings edits below record only kGlobal.
void ProjectDocument::setProjectOptions(const ProjectOptions& options) {
    edit(
        QStringLiteral("Project Options"), {schema::kGlobal},
        [&](ProjectStore& s) { writeProjectOptions(s, options); }, StoreEdit::Settings);
}

void ProjectDocument::setMusicSettings(const MusicSettings& settings) {
    edit(
        QStringLiteral("Music"), {schema::kGlobal},
        [&](ProjectStore& s) { writeMusicSettings(s, settings); }, StoreEdit::Settings);
}

void ProjectDocument::setTransition(const TransitionEffect& effect) {
    edit(
        QStringLiteral("Transitions"), {schema::kGlobal},
        [&](ProjectStore& s) { storeProjectTransition(s, effect); }, StoreEdit::Settings);
}

void ProjectDocument::clearTransition() {
    edit(
        QStringLiteral("Clear Transitions"), {schema::kGlobal},
        [&](ProjectStore& s) { removeProjectTransition(s); }, StoreEdit::Settings);
}

// Writes only when the list differs, so an unchanged list adds no row change to a step.
void ProjectDocument::syncImageList() {
    const QList<QByteArray> stored = schema::read(*store_, schema::kGlobal, schema::ImageList);
    if (stored != slides_.paths())
        schema::write(*store_, schema::kGlobal, schema::ImageList, slides_.paths());
}

// Not an undo step: it shapes the store right after loading. Without `exists`, fileExists decides.
// Music files not found are dropped from the list and reported.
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
    lost_.clear();
    const QList<QByteArray> listed = schema::read(*store_, schema::kGlobal, schema::ImageList);
    for (const QByteArray& path : listed) {
        if (present(path)) {
            if (progress)
                progress(path);
            slides_.append(path);
        } else {
            // Kept for "Locate...", which may bring the slide back with all its keys.
            lost_.append({path, int(slides_.count()), store_->sectionRows(path)});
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

// Looks in `folder` for a file with each lost slide's file name and gives it the lost slide's
// rows. Returns the old paths of the slides brought back, or an empty list with no step when none
// is found.
QList<QByteArray> ProjectDocument::locatePictures(const QString& folder) {
    struct Found {
        const LostSlide* lost;
        QByteArray path;
    };
    QList<Found> found;
    QList<QByteArray> sections;
    const QDir dir(folder);
    for (const LostSlide& lost : std::as_const(lost_)) {
        const QByteArray path =
            dir.absoluteFilePath(QString::fromUtf8(schema::fileNamePart(lost.path))).toUtf8();
        // A path the store would cut, or one that is a slide already, cannot take the keys.
        if (path.size() > 500 || slides_.contains(path) || sections.contains(path) ||
            !fileExists(path))
            continue;
        // The entry stays in lost_; later calls skip it because its new path is already a slide.
        found.append({&lost, path});
        sections.append(path);
    }
    if (found.isEmpty())
        return {};
    sections.append(schema::kGlobal);
    QList<QByteArray> located;
    edit(
        QStringLiteral("Locate Pictures"), sections,
        [&](ProjectStore& store) {
            QList<QByteArray> order = slides_.paths();
            qsizetype inserted = 0;
            for (const Found& f : found) { // in list order, so each goes back where it stood
                store.restoreRowsAs(f.lost->rows, f.path);
                // `inserted` shifts each position past the slides put back before it; with b (1)
                // and d (2) both found in [a, c, e], b goes to 1 and d to 3, giving [a, b, c, d,
                // e]. With only d found, it goes to 2, giving [a, c, d, e]. The min keeps the
                // index in range.
                order.insert(std::min(f.lost->position + inserted, order.size()), f.path);
                ++inserted;
                located.append(f.lost->path);
            }
            slides_.assign(order);
        },
        StoreEdit::SlideList);
    return located;
}

// lastModified_ holds the value last sent, so repeated calls send modifiedChanged only on a real
// change.
void ProjectDocument::reportModified() {
    if (store_->isModified() == lastModified_)
        return;
    lastModified_ = store_->isModified();
    emit modifiedChanged(lastModified_);
}

} // namespace velmix
