#pragma once
// The project commands of the main window: New, Open, Reopen, Save, Save As and Exit, the save
// prompt that guards them and the close box, and putting a loaded project into the editor with
// the report of missing files. Each keeps the window's caption, the recent list and the
// modified state in step.
//
// Open and Reopen read the file into a new store first and replace the open project only when
// that succeeded, so a file that cannot be loaded leaves the open project as it was.
#include "document/projectdocument.h"

#include <QObject>
#include <QString>

namespace velmix {

class MainWindow;
class ProjectDocument;
class ProjectFileDialogs;
class RecentFiles;

class ProjectCommands : public QObject {
    Q_OBJECT
public:
    ProjectCommands(MainWindow& window, ProjectDocument& document, RecentFiles& recent,
                    ProjectFileDialogs& dialogs);

    void newProject();
    void openProject();
    void reopenProject(const QString& path);
    void saveProject();
    void saveProjectAs();
    void exitProgram();

    // The save prompt: true to go on with the action (saved, or changes discarded, or nothing
    // to save), false to stop it.
    bool askSaveChanges(const QString& actionName);

    // Loads `path` into a new store and, on success, makes it the project and puts it into the
    // editor with the given caption separator (" - " for Open, " -" for Reopen). Returns false
    // (after showing the error) when the file could not be loaded.
    bool openPath(const QString& path, const QString& captionSeparator);
    // Fills the editor from the freshly loaded store: drops missing files (reported by
    // finishOpening), shows the progress in the status bar. The caller clears the modified flag
    // afterwards.
    void loadProjectIntoEditor();
    // The steps after loading shared by Open, Reopen and the start with a project, ending with
    // the report of missing files, whose "Locate..." is a step of the history.
    void finishOpening(const QString& caption);

private:
    // Saves to the document's file name; on failure shows the reason, puts `previousName` back
    // and returns false.
    bool trySave(const QString& previousName);
    void reportMissing();
    // "Locate...": a folder chosen over `report`, then the document's locatePictures; returns
    // the names of the pictures found.
    QStringList locatePictures(QWidget* report);

    MainWindow& window_;
    ProjectDocument& document_;
    RecentFiles& recent_;
    ProjectFileDialogs& dialogs_;
    ProjectDocument::Missing missing_; // the last load's, until reported
};

// "Nordwyn Velmix! V<version>" + separator + the file's name without its folder.
QString captionWithFile(const QString& prefix, const QString& separator, const QString& fileName);

} // namespace velmix
