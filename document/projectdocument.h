#pragma once
// The project being edited: the one project store, the slide order, the file name, the history
// of edits and the modified state, with a signal for every change so that views react instead
// of polling.
//
// The document is the only writer of the project: every edit is one of the typed operations
// below, each one step on undoStack() that keeps the rows it changed (before and after, with
// their identity) rather than a copy of the project. store() is read-only to everyone else.
// Modified follows the history: it is clear exactly at the step that was last saved or loaded.
//
// The slide list here is the master of the order: the operations add, remove and move slides
// through it, and Global/"ImageList" is rewritten from it only when the two differ, so an
// operation that leaves the order alone leaves the project unmodified.
//
// Workers and the store. New and Open replace the store object as a whole (replaceStore), and
// the old object is destroyed. Therefore:
//   - store() is used on the GUI thread only, and never kept across a return to the event loop;
//   - work on another thread (thumbnails, decoding ahead, building a show program) and the
//     preview start from values taken when they start (paths, bytes) or from snapshot(), a
//     private copy that no later edit and no New/Open touches;
//   - whatever holds on to the store object itself must let go when `aboutToReplaceStore` is
//     emitted (it comes before the old store is destroyed, on the GUI thread).
#include "document/applyscope.h"
#include "document/showsettings.h"
#include "document/slidelist.h"
#include "document/slidewriters.h"
#include "effects/motion.h"
#include "store/fontspec.h"
#include "transitions/slidechange.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QUndoStack;

namespace velmix {

class ProjectStore;
class TransitionEffect;

class ProjectDocument : public QObject {
    Q_OBJECT
public:
    // Starts with an empty project.
    explicit ProjectDocument(QObject* parent = nullptr);
    ~ProjectDocument() override;

    const ProjectStore& store() const { return *store_; }
    // A copy of the whole project as it is now, for a worker or the preview.
    std::shared_ptr<const ProjectStore> snapshot() const;

    // Makes `store` the project (New: an empty one; Open: one loaded from a file) and clears the
    // history. The slide list becomes empty: loadSlideList() fills it from "ImageList".
    void replaceStore(std::unique_ptr<ProjectStore> store);
    // Reads a project file into a new store, leaving this document alone; throws velmix::Error.
    // Open loads with this and replaces the store only once the load succeeded.
    static std::unique_ptr<ProjectStore> readProject(const QString& fileName);

    QString fileName() const;
    void setFileName(const QString& fileName);
    bool isModified() const;
    // false: the project as it is now counts as saved (the history's clean step); true: it
    // counts as changed until a step reaches a saved state again.
    void setModified(bool modified);
    // Writes the project to fileName() (atomically: a failure leaves the file as it was) and
    // marks this step as saved; the history stays. Throws velmix::Error with the reason; the
    // flag then stays set.
    void save();

    // The history: one command per operation below. Its undo and redo bring the store, the slide
    // list and every view back; its texts name the operations ("Move Picture").
    QUndoStack* undoStack() const { return undo_; }

    // ---- the slide list ----
    const QList<QByteArray>& slides() const { return slides_.paths(); }
    int slideCount() const { return slides_.count(); }
    bool hasSlide(const QByteArray& path) const { return slides_.contains(path); }

    // ---- operations: each is one step of the history and ends with its signals ----
    // New slides at the end, in order: each writes "Font" (the given font) then "ShowCaption"
    // in its section (and, without `fileNameCaption`, an empty "CaptionString", so the slide
    // shows no caption text instead of its file name), then "ImageList" is written once. Paths
    // that are slides already (or repeated) are skipped. Returns the paths added; nothing added
    // is no step.
    QList<QByteArray> addSlides(const QList<QByteArray>& paths, const FontSpec& font,
                                bool fileNameCaption = true);
    // Erases each slide's section (in the given order) and takes the slides out of the list.
    void removeSlides(const QList<int>& indexes);
    // The strip's drop (SlideList::move). Returns the new indexes.
    QList<int> moveSlides(const QList<int>& indexes, int target);

    // The caption, picture box or background for the slides of a scope. `textSlide` (when not
    // empty) also takes the caption's text, the others every setting but the text.
    void setCaption(ApplyScope scope, const QList<QByteArray>& slides,
                    const render::Caption& caption, const QByteArray& textSlide = {});
    void setPictureBox(ApplyScope scope, const QList<QByteArray>& slides,
                       const render::PictureBox& box, const PicturePositioning& positioning);
    void setBackground(ApplyScope scope, const QList<QByteArray>& slides,
                       const render::SlideBackground& background);

    // A control moved (or, with `sized`, sized) on the canvas. A nudge (a key press) merges
    // with the nudges of the same control of the same slide that follow it closely; a mouse
    // drag is one step.
    enum class Move { Drag, Nudge };
    void movePicture(const QByteArray& slide, QRect bounds, Move how = Move::Drag,
                     bool sized = false);
    void moveCaption(const QByteArray& slide, const render::Caption& caption, Move how = Move::Drag,
                     bool sized = false);

    // A slide's own display time (none: the project's "Seconds"; 0 waits for the user) and the
    // change into it, for the slides of a scope.
    struct SlideTiming {
        std::optional<int32_t> seconds;
        SlideChange change;
    };
    void setSlideTiming(ApplyScope scope, const QList<QByteArray>& slides,
                        const SlideTiming& timing);
    // The pan and zoom over the picture for the slides of a scope; none takes it away.
    void setMotion(ApplyScope scope, const QList<QByteArray>& slides,
                   const std::optional<fx::Motion>& motion);
    // "Fit to Music": each listed slide takes its own time, as one step.
    void fitSlideSeconds(const QList<std::pair<QByteArray, int32_t>>& times);

    void setProjectOptions(const ProjectOptions& options);
    void setMusicSettings(const MusicSettings& settings);
    void setTransition(const TransitionEffect& effect);
    void clearTransition();

    struct Missing {
        QList<QByteArray> music;  // full paths, in list order
        QList<QByteArray> slides; // file names without their folder, in list order
        bool isEmpty() const { return music.isEmpty() && slides.isEmpty(); }
    };
    using ExistsFunction = std::function<bool(const QByteArray& path)>;
    using ProgressFunction = std::function<void(const QByteArray& path)>;
    // After a load: drops the music entries whose file is missing and writes "Music" back,
    // then builds the slide list from "ImageList", erasing the section of every slide whose
    // picture is missing, and syncs "ImageList". `progress` is called before each slide that
    // is kept. Returns what was dropped, for the report. Not a step of the history; the caller
    // clears the modified flag.
    Missing loadSlideList(const ProgressFunction& progress = {}, const ExistsFunction& exists = {});

    // "Locate...": the slides the last load dropped for a missing picture whose file (by name)
    // is in `folder` come back named by their new path, each with every key it had, where it
    // stood in the list. One step ("Locate Pictures"). Returns the old paths located.
    QList<QByteArray> locatePictures(const QString& folder);

signals:
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString& fileName);
    // The order or the set of slides changed.
    void slideListChanged();
    // Keys of this slide changed (its caption, picture placement or background).
    void slideChanged(const QByteArray& section);
    // Keys of "Global" other than the slide list changed.
    void showSettingsChanged();
    // Emitted before the store object is destroyed by replaceStore; let go of it here.
    void aboutToReplaceStore();
    // A new store object is in place.
    void storeReplaced();

private:
    friend class StoreEdit;
    // Runs `write` on the store as one step named `text`, keeping the rows of `sections` as
    // they were and are; `kind` tells which signals the step sends.
    void edit(const QString& text, const QList<QByteArray>& sections,
              const std::function<void(ProjectStore&)>& write, int kind, int mergeId = -1,
              const QByteArray& mergeKey = {});
    void syncImageList();
    void reportModified();
    void applySlideWrite(const QString& text, const QList<QByteArray>& slides,
                         const std::function<void(ProjectStore&, const QByteArray&)>& write,
                         const QByteArray& textSlide = {},
                         const std::function<void(ProjectStore&)>& textWrite = {});

    // A slide the last load dropped: its old path, how many kept slides stood before it, and
    // its section's rows as they were.
    struct LostSlide {
        QByteArray path;
        int position = 0;
        std::vector<std::pair<Table::RowId, Row>> rows;
    };

    std::unique_ptr<ProjectStore> store_;
    QList<LostSlide> lost_;
    SlideList slides_;
    QUndoStack* undo_;
    bool lastModified_ = false;
};

} // namespace velmix
