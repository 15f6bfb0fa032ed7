#pragma once
// The editor put together: the project document, the recent list, the settings, the main window
// and the controllers that give its entries their commands. The program's entry and the tests
// build the editor through this one class, so they run the same thing.
//
// Construction does what happens before the window first shows: registering the project file
// type, and loading the project named on the command line (a project that cannot be loaded is
// reported and the editor goes on with an empty one). show() brings the window up with its
// stored placement and then puts the command-line project into the editor.
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace velmix {

class EditorSettings;
class HelpCommands;
class MainWindow;
class ProjectCommands;
class ProjectDocument;
class ProjectFileDialogs;
class RecentFiles;
class ShowCommands;
class SlideDialogCommands;
class TimingCommands;
class SlideCommands;
class UpdateCommands;
class VideoCommands;
class DiscCommands;

struct EditorOptions {
    // The command-line arguments after the program's name: the first is a project to open.
    QStringList arguments;
    // Where the program was started from: a relative project path is taken from here.
    QString launchDirectory;
    // A settings file of its own (INI format); empty: QSettings("nordwynsoftware", "Velmix").
    QString settingsFile;
    // The file association: the program it opens (empty: the running program) and the data
    // folder it goes into (empty: $XDG_DATA_HOME or ~/.local/share).
    QString programFile;
    QString dataFolder;
    bool refreshDesktopDatabases = true;
    // Where the help file and the manual are looked for (empty: the running program's folder).
    QString programFolder;
};

// The project file named by the arguments: the first one ("deltemp" of the start-up exchange
// passed over), taken from `launchDirectory` when relative; empty when none.
QString projectArgument(const QStringList& arguments, const QString& launchDirectory);

class Editor {
public:
    explicit Editor(EditorOptions options);
    ~Editor();

    // Shows the window (maximized the first time, else where it was left) and puts the
    // command-line project into it.
    void show();
    // The update check started on the first show when "Check For Update on Startup" is on.
    void setStartupUpdateCheck(std::function<void()> check);

    MainWindow& window() { return *window_; }
    ProjectDocument& document() { return *document_; }
    RecentFiles& recent() { return *recent_; }
    EditorSettings& settings() { return *settings_; }
    ProjectFileDialogs& fileDialogs() { return *dialogs_; }
    ProjectCommands& projectCommands() { return *projectCommands_; }
    ShowCommands& showCommands() { return *showCommands_; }
    DiscCommands& discCommands() { return *discCommands_; }
    HelpCommands& helpCommands() { return *helpCommands_; }
    SlideDialogCommands& slideDialogs() { return *slideDialogs_; }
    SlideCommands& slideCommands() { return *slideCommands_; }
    TimingCommands& timingCommands() { return *timingCommands_; }
    // "Check For Update" and the check at start-up (the program's entry hands it to
    // setStartupUpdateCheck, so an editor built for a test never asks the maker's site).
    UpdateCommands& updates() { return *updates_; }
    VideoCommands& videoCommands() { return *videoCommands_; }

private:
    void firstShow();
    void createUpdateCommands();
    void storeSettings();

    std::unique_ptr<ProjectDocument> document_;
    std::unique_ptr<RecentFiles> recent_;
    std::unique_ptr<EditorSettings> settings_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<ProjectFileDialogs> dialogs_;
    ProjectCommands* projectCommands_ = nullptr;
    ShowCommands* showCommands_ = nullptr;
    DiscCommands* discCommands_ = nullptr;
    HelpCommands* helpCommands_ = nullptr;
    SlideDialogCommands* slideDialogs_ = nullptr;
    SlideCommands* slideCommands_ = nullptr;
    TimingCommands* timingCommands_ = nullptr;
    UpdateCommands* updates_ = nullptr;
    VideoCommands* videoCommands_ = nullptr;
    std::function<void()> updateCheck_;
    bool updateCheckPending_ = true;
    bool openedFromCommandLine_ = false;
    bool shown_ = false;
};

} // namespace velmix
