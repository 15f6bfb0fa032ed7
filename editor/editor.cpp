/*
 * Puts the editor together. The constructor creates the document, the recent list and the
 * settings, and registers the file association. It then builds the window and each controller
 * against the same document and window, and connects the window, document and recent-list signals
 * to the settings and dialogs. Last, it tries to read a project named on the command line. show()
 * places the window, and on its first call only it finishes start-up: pruning the recent list, the
 * optional update check, and loading the command-line project into the window.
 */
#include "editor/editor.h"

#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/controllers/disccommands.h"
#include "editor/controllers/helpcommands.h"
#include "editor/controllers/historycommands.h"
#include "editor/controllers/projectcommands.h"
#include "editor/controllers/showcommands.h"
#include "editor/controllers/slidecommands.h"
#include "editor/controllers/slidedialogcommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/controllers/timingcommands.h"
#include "editor/controllers/updatecommands.h"
#include "editor/controllers/videocommands.h"
#include "editor/controllers/webshowcommands.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/preferencesdialog.h"
#include "editor/dialogs/projectfiledialogs.h"
#include "editor/fileassociation.h"
#include "editor/frame/busycursor.h"
#include "editor/frame/editorsettings.h"
#include "editor/frame/mainwindow.h"
#include "publish/startupstep.h"
#include "store/projectstore.h"
#include "update/updatesettings.h"

#include <QCoreApplication>
#include <QDir>

namespace velmix {

namespace {

// An empty name uses EditorSettings' default store; any other name is an INI file at that path.
std::unique_ptr<EditorSettings> makeSettings(const QString& file) {
    if (file.isEmpty())
        return std::make_unique<EditorSettings>();
    return std::make_unique<EditorSettings>(
        std::make_unique<QSettings>(file, QSettings::IniFormat));
}

} // namespace

QString projectArgument(const QStringList& arguments, const QString& launchDirectory) {
    QStringList rest = arguments;
    // Only a leading start-up marker is passed over. From "/x/y", the arguments {"deltemp",
    // "../a/./b.vlx"} give "/x/a/b.vlx" once cleanPath has run.
    if (rest.value(0) == QLatin1String(kDeleteTempArgument))
        rest.removeFirst();
    const QString first = rest.value(0);
    // value(0) of an empty list is an empty string, so no arguments means no project.
    if (first.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(launchDirectory).absoluteFilePath(first));
}

Editor::Editor(EditorOptions options)
    : document_(std::make_unique<ProjectDocument>()), recent_(std::make_unique<RecentFiles>()),
      settings_(makeSettings(options.settingsFile)) {
    FileAssociation association;
    association.programFile = options.programFile.isEmpty()
                                  ? QCoreApplication::applicationFilePath()
                                  : options.programFile;
    association.dataFolder = options.dataFolder;
    association.refreshDatabases = options.refreshDesktopDatabases;
    // The result is not checked: start-up goes on whether or not the files could be written.
    registerFileAssociation(association); // no rights to write there: nothing to be done

    window_ = std::make_unique<MainWindow>(*document_, *recent_);
    // The file dialogs need the window as parent, so they come after it.
    dialogs_ = std::make_unique<ProjectFileDialogs>(window_.get(), &settings_->settings());
    projectCommands_ = new ProjectCommands(*window_, *document_, *recent_, *dialogs_);
    showCommands_ = new ShowCommands(*window_, *document_, *dialogs_);
    discCommands_ = new DiscCommands(*window_, *document_, *dialogs_);
    helpCommands_ = new HelpCommands(*window_, *settings_, options.programFolder);
    new HistoryCommands(*window_, *document_); // owned by the window
    slideCommands_ = new SlideCommands(*window_, *document_);
    slideCommands_->slides().useSettings(settings_.get());
    // Both this and the timing commands take their canvas commands from slideCommands_, which must
    // therefore be built first.
    slideDialogs_ = new SlideDialogCommands(*window_, *document_, slideCommands_->canvasCommands());
    slideDialogs_->useSettings(settings_.get());
    timingCommands_ = new TimingCommands(*window_, *document_, slideCommands_->canvasCommands());
    window_->setHandler(Command::Preferences,
                        [this] { editPreferences(window_.get(), *settings_); });
    // The update hooks reach projectCommands_ and window_ through this when they are called, so
    // both must exist by then.
    createUpdateCommands();
    videoCommands_ = new VideoCommands(*window_, *document_);
    new WebShowCommands(*window_, *document_, settings_->settings()); // owned by the window
    // The window is the context of each connection here, so the lambdas are disconnected when the
    // window goes.
    QObject::connect(window_.get(), &MainWindow::closing, window_.get(),
                     [this] { storeSettings(); });
    QObject::connect(document_.get(), &ProjectDocument::fileNameChanged, window_.get(),
                     [this](const QString& name) { dialogs_->setCurrentProject(name); });
    // Recent projects whose file has gone leave the list whenever the window shows.
    QObject::connect(window_.get(), &MainWindow::shown, window_.get(),
                     [this] { recent_->dropMissing(); });
    QObject::connect(recent_.get(), &RecentFiles::changed, window_.get(),
                     [this] { settings_->saveRecent(*recent_); });

    const QString project = projectArgument(options.arguments, options.launchDirectory);
    if (!project.isEmpty()) {
        try {
            // readProject throws on failure; openedFromCommandLine_ is set only once the store has
            // been replaced.
            document_->replaceStore(ProjectDocument::readProject(project));
            openedFromCommandLine_ = true;
        } catch (const std::exception& e) {
            // Shown, and the editor starts with an empty project.
            showError(nullptr, openProjectError(project, e));
        }
    }
    // Cleared after any load, so both a freshly read project and the empty fallback start as
    // unmodified.
    document_->setModified(false);
}

Editor::~Editor() {
    // The controllers are children of the window and go with it, before the document.
    window_.reset();
}

void Editor::createUpdateCommands() {
    UpdateCommands::Hooks hooks;
    hooks.askSaveChanges = [this](const QString& action) {
        return projectCommands_->askSaveChanges(action);
    };
    // The installer runs: the program ends without asking again (the controller has offered
    // to save already).
    hooks.endProgram = [this] { window_->closeConfirmed(); };
    // The update controller is a child of the window, like the others.
    updates_ =
        new UpdateCommands(window_.get(), update::UpdateSettings::fromBuild(settings_->settings()),
                           hooks, window_.get());
    window_->setHandler(Command::CheckForUpdate, [this] { updates_->checkOnRequest(); });
    // Any of the four document signals below tells the update controller the project has changed.
    const auto changed = [this] { updates_->noteProjectChanged(); };
    QObject::connect(document_.get(), &ProjectDocument::slideListChanged, updates_, changed);
    QObject::connect(document_.get(), &ProjectDocument::slideChanged, updates_, changed);
    QObject::connect(document_.get(), &ProjectDocument::showSettingsChanged, updates_, changed);
    QObject::connect(document_.get(), &ProjectDocument::storeReplaced, updates_, changed);
}

void Editor::setStartupUpdateCheck(std::function<void()> check) {
    updateCheck_ = std::move(check);
}

void Editor::show() {
    settings_->loadRecent(*recent_);
    // When no placement is stored, or it cannot be restored, the window opens maximized.
    if (settings_->restorePlacement(*window_))
        window_->show();
    else
        window_->showMaximized();
    // Later calls only reload the recent list and the placement; firstShow runs once.
    if (!shown_) {
        shown_ = true;
        firstShow();
    }
}

void Editor::firstShow() {
    recent_->dropMissing();
    window_->sizeSlidePanelForProject();
    window_->updateStatus();
    // The check runs at most once, and only when a check was handed to setStartupUpdateCheck.
    if (updateCheckPending_ && settings_->checkForUpdateOnStartup()) {
        updateCheckPending_ = false;
        if (updateCheck_)
            updateCheck_();
    }
    // The project was read into the document in the constructor; here it is loaded into the window
    // under a busy cursor, and opening finishes with the window caption joined by " - " to the
    // file name.
    if (openedFromCommandLine_) {
        openedFromCommandLine_ = false;
        MainWindow::BusyScope busyWindow(*window_);
        BusyCursor busy;
        projectCommands_->loadProjectIntoEditor();
        projectCommands_->finishOpening(captionWithFile(
            QLatin1String(kWindowCaption), QStringLiteral(" - "), document_->fileName()));
    }
}

// Runs when the window closes; sync writes any pending changes to permanent storage.
void Editor::storeSettings() {
    settings_->savePlacement(*window_);
    settings_->saveRecent(*recent_);
    settings_->settings().sync();
}

} // namespace velmix
