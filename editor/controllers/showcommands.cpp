#include "editor/controllers/showcommands.h"

#include "document/projectdocument.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/projectfiledialogs.h"
#include "editor/frame/mainwindow.h"
#include "player/playerwindow.h"
#include "player/showstart.h"
#include "publish/buildprogressdialog.h"
#include "store/projectstore.h"
#include "transitions/transition.h"
#include "transitions/ui/transitioncommands.h"
#include "winplayer/windowsshow.h"

#include <QCoreApplication>

namespace velmix {

ShowCommands::ShowCommands(MainWindow& window, ProjectDocument& document,
                           ProjectFileDialogs& dialogs)
    : QObject(&window), window_(window), document_(document), dialogs_(dialogs) {
    window_.setHandler(Command::Run, [this] { preview(); });
    window_.setHandler(Command::Transitions, [this] { editTransitions(); });
    window_.setHandler(Command::ClearTransitions, [this] { clearTransitions(); });
    window_.setHandler(Command::CreateStandalone, [this] { createStandalone(); });
}

PlayerWindow* ShowCommands::preview() {
    // The player plays a copy of the project, which lives as long as its window; it shows the
    // editor again when it closes.
    auto copy = std::make_shared<ProjectStore>(document_.store());
    PlayerWindow* player = startPreview(*copy, &window_);
    QObject::connect(player, &QObject::destroyed, [copy] {});
    return player;
}

// The dialogs run before the document is touched, and the document applies what they return:
// a command arriving while a dialog's event loop unwinds sees the project as it was.
void ShowCommands::editTransitions() {
    if (const std::unique_ptr<TransitionEffect> effect =
            chooseProjectTransition(document_.store(), &window_))
        document_.setTransition(*effect);
}

void ShowCommands::clearTransitions() {
    if (confirmClearTransitions(&window_))
        document_.clearTransition();
}

void ShowCommands::createStandalone() {
    bool windows = false;
    if (const std::optional<QString> target = dialogs_.chooseShowProgram(&windows))
        windows ? buildWindowsProgram(*target) : buildStandalone(*target);
}

bool ShowCommands::buildStandalone(const QString& target) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // the dialog has closed
    MainWindow::BusyScope busy(window_);
    // The build lets events run for its progress dialog; it reads a copy of the project.
    const std::shared_ptr<const ProjectStore> project = document_.snapshot();
    BuildOptions options;
    options.playerFile = playerFile_;
    QStringList leftOut;
    options.warning = [&leftOut](const QString& warning) { leftOut << warning; };
    bool built = false;
    try {
        BuildProgressDialog progress(&window_);
        built = progress.run(*project, target, options) == BuildResult::Built;
    } catch (const std::exception& e) {
        showError(&window_, QString::fromUtf8(e.what()));
        return false;
    }
    // The files a slide or the music named that the show does not carry.
    if (built && !leftOut.isEmpty())
        showMessage(&window_, leftOut.join(QLatin1Char('\n')));
    return built;
}

bool ShowCommands::buildWindowsProgram(const QString& target) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // the dialog has closed
    MainWindow::BusyScope busy(window_);
    const std::shared_ptr<const ProjectStore> project = document_.snapshot();
    winshow::WindowsShowSettings settings;
    settings.playerFile = windowsPlayerFile_;
    settings.progress = [](int, int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    try {
        return winshow::buildWindowsShow(*project, target, settings);
    } catch (const std::exception& e) {
        showError(&window_, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace velmix
