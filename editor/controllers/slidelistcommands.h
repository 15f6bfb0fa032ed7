#pragma once
// The slide list's commands: adding slides (chosen in a dialog, from a folder, or dropped from a
// file manager), deleting, selecting all, the four navigation buttons and showing the selected
// entry. The strip follows the project's slide list; its selection is the window's.
#include "editor/dialogs/foldermemory.h"

#include <QObject>
#include <QStringList>

namespace velmix {

class CanvasCommands;
class EditorSettings;
class MainWindow;
class ProjectDocument;
class SlideStrip;

class SlideListCommands : public QObject {
    Q_OBJECT
public:
    // Puts `strip` into the window.
    SlideListCommands(MainWindow& window, ProjectDocument& document, SlideStrip* strip,
                      CanvasCommands* canvas);

    SlideStrip* strip() const { return strip_; }
    // The settings the dialogs' folders and the caption preference come from (none: the user's
    // standard folders, and new slides captioned).
    void useSettings(EditorSettings* settings) { settings_ = settings; }

    // "Add Slide...": the open-picture dialog "dlgOpenImage", then addFiles.
    void addSlides();
    // "Add Slides From Directory...": the folder dialog, then addFolder.
    void addSlidesFromDirectory();
    // Adds the files in order, skipping paths that are slides already; each new slide gets its
    // keys, then "ImageList" is written. New entries are not selected and the canvas stays,
    // unless it showed no slide: then the first new one is selected and shown.
    void addFiles(const QStringList& paths);
    // Adds the pictures of a folder (see picturesInFolder).
    void addFolder(const QString& folder, bool subFolders);
    // A drop from a file manager: folders with their sub-folders, files of the picture types.
    void addDropped(const QStringList& paths);

    // "Delete Slide(s)": erases the selected slides and their entries; shows the entry that
    // becomes current, or hides the canvas when none is left.
    void deleteSelected();
    void selectAll();
    void showFirst();
    void showPrevious();
    void showNext();
    void showLast();
    // Shows entry `index` on the canvas (the strip's selection does not change).
    void showEntry(int index);

    // Paths the last add refused because a project cannot hold them (over 500 bytes).
    QStringList refusedPaths() const { return refused_; }

private:
    FolderMemory folders() const;
    void showCurrent();
    void followDocument();
    // The strip's mark of a slide's own time and motion, as stored.
    void updateMark(const QByteArray& section);
    void thumbnailArrived(const QString& path, int remaining);
    void dropSelection(const QList<int>& selected, int target);

    MainWindow& window_;
    ProjectDocument& document_;
    SlideStrip* strip_;
    CanvasCommands* canvas_;
    EditorSettings* settings_ = nullptr;
    bool adding_ = false;
    QStringList refused_;
};

} // namespace velmix
