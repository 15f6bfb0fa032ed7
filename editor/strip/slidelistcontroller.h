#pragma once
// The slide list's commands: adding slides (chosen in a dialog, from a folder, or dropped from a
// file manager), deleting, selecting all, the four navigation buttons, showing the selected
// entry, and keeping Global/"ImageList" in the strip's order.
#include <QObject>
#include <QStringList>

class QWidget;

namespace velmix {

class CanvasController;
class ProjectDocument;
class SlideStrip;

class SlideListController : public QObject {
    Q_OBJECT
public:
    SlideListController(SlideStrip* strip, CanvasController* canvas, ProjectDocument* document,
                        QWidget* dialogParent, QObject* parent = nullptr);

    // Fills the empty strip with the document's slides (after a project was loaded); their
    // thumbnails follow from the workers.
    void fillFromDocument();

    // "Add Slide...": the open-picture dialog "dlgOpenImage", then addFiles.
    void addSlides();
    // "Add Slides From Directory...": the folder dialog, then addFolder.
    void addSlidesFromDirectory();
    // Adds the files in order, skipping paths that are slides already; writes each new slide's
    // keys, then "ImageList". New entries are not selected; the canvas does not change.
    void addFiles(const QStringList& paths);
    // Adds the pictures of a folder (see picturesInFolder).
    void addFolder(const QString& folder, bool subFolders);
    // A drop from a file manager: folders with their sub-folders, files of the picture types.
    void addDropped(const QStringList& paths);

    // "Delete Slide(s)": erases the selected slides' sections and entries; shows the entry that
    // becomes current, or hides the canvas when none is left.
    void deleteSelected();
    void selectAll();
    void showFirst();
    void showPrevious();
    void showNext();
    void showLast();
    // Shows entry `index` on the canvas (the strip's selection does not change).
    void showEntry(int index);

    // Whether an entry holds exactly this path.
    bool slideExists(const QString& path) const;

    // Paths the last add skipped because the project cannot hold them (longer than 500 bytes).
    QStringList refusedPaths() const { return refused_; }

signals:
    // The tool bar and the status bar should be brought up to date.
    void statusChanged();
    // Text for status panel 1 (progress, or the current slide's file name).
    void progressText(const QString& text);

private:
    void showCurrent();
    void thumbnailArrived(const QString& path, int remaining);
    void dropSelection(const QList<int>& selected, int target);

    SlideStrip* strip_;
    CanvasController* canvas_;
    ProjectDocument* document_;
    QWidget* dialogParent_;
    bool adding_ = false;
    QStringList refused_;
};

} // namespace velmix
