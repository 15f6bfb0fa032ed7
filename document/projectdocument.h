#pragma once
// The project being edited: the one project store, the slide order, the file name and the
// modified state, with a signal for every change so that views react instead of polling.
//
// The slide list here is the master of the order: commands add, remove and move slides through
// it, and Global/"ImageList" is rewritten from it (syncImageList) only when the two differ, so a
// command that leaves the order alone leaves the project unmodified.
//
// Writes go through the document (addSlide, changeSlide, changeShowSettings, ...) so that the
// matching signal follows and `modifiedChanged` reports the store's flag turning on.
//
// Workers and the store. New and Open replace the store object as a whole (replaceStore), and
// the old object is destroyed. Therefore:
//   - store() is used on the GUI thread only, and never kept across a return to the event loop;
//   - work on another thread (thumbnails, decoding ahead, building a show program) starts from
//     values taken when it starts (paths, bytes) or from snapshot(), a private copy that no
//     later edit and no New/Open touches;
//   - whatever holds on to the store object itself must let go when `aboutToReplaceStore` is
//     emitted (it comes before the old store is destroyed, on the GUI thread).
// The player's preview borrows store() while the editor window is hidden; nothing edits or
// replaces the store meanwhile.
#include "document/slidelist.h"
#include "store/fontspec.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace velmix {

class ProjectStore;

class ProjectDocument : public QObject {
    Q_OBJECT
public:
    // Starts with an empty project.
    explicit ProjectDocument(QObject* parent = nullptr);
    ~ProjectDocument() override;

    ProjectStore& store() { return *store_; }
    const ProjectStore& store() const { return *store_; }
    // A copy of the whole project as it is now, for a worker to read on any thread.
    std::shared_ptr<const ProjectStore> snapshot() const;

    // Makes `store` the project (New: an empty one; Open: one loaded from a file). The slide
    // list becomes empty: loadSlideList() fills it from the new store's "ImageList".
    void replaceStore(std::unique_ptr<ProjectStore> store);
    // Reads a project file into a new store, leaving this document alone; throws velmix::Error.
    // Open loads with this and replaces the store only once the load succeeded.
    static std::unique_ptr<ProjectStore> readProject(const QString& fileName);

    QString fileName() const;
    void setFileName(const QString& fileName);
    bool isModified() const;
    void setModified(bool modified);
    // Writes the project to fileName() (atomically: a failure leaves the file as it was) and
    // clears the modified flag. Throws velmix::Error with the reason; the flag then stays set.
    void save();

    // ---- the slide list ----
    const QList<QByteArray>& slides() const { return slides_.paths(); }
    int slideCount() const { return slides_.count(); }
    bool hasSlide(const QByteArray& path) const { return slides_.contains(path); }

    // A new slide at the end: writes "Font" (the given font) then "ShowCaption" in its section.
    // A path that is already a slide is skipped; returns whether the slide was added.
    // "ImageList" is written by syncImageList(), which the command calls when done.
    bool addSlide(const QByteArray& path, const FontSpec& font);
    // Erases each slide's section (in the given order) and takes the slides out of the list.
    // Then syncImageList().
    void removeSlides(const QList<int>& indexes);
    // The strip's drop (SlideList::move), then syncImageList(). Returns the new indexes.
    QList<int> moveSlides(const QList<int>& indexes, int target);
    // Rewrites Global/"ImageList" from the slide list when the two differ in any line.
    void syncImageList();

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
    // is kept. Returns what was dropped, for the report. The caller clears the modified flag.
    Missing loadSlideList(const ProgressFunction& progress = {}, const ExistsFunction& exists = {});

    // ---- other writes ----
    // Runs `write` on the store for one slide's keys, then reports the slide as changed.
    void changeSlide(const QByteArray& section, const std::function<void(ProjectStore&)>& write);
    // Runs `write` on the store for the show's settings (section "Global": title, size, timing,
    // music, transition), then reports them as changed.
    void changeShowSettings(const std::function<void(ProjectStore&)>& write);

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
    void reportModified();

    std::unique_ptr<ProjectStore> store_;
    SlideList slides_;
    bool lastModified_ = false;
};

} // namespace velmix
