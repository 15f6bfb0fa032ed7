#include "editor/controllers/updatecommands.h"

#include "editor/dialogs/downloaddialog.h"
#include "editor/dialogs/messages.h"
#include "update/installerlaunch.h"
#include "update/localfile.h"
#include "update/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace velmix {

using namespace update;

UpdateCommands::UpdateCommands(QWidget* window, const UpdateSettings& settings, Hooks hooks,
                               QObject* parent)
    : QObject(parent), window_(window), checker_(settings), hooks_(std::move(hooks)) {
    if (!hooks_.askSaveChanges)
        hooks_.askSaveChanges = [](const QString&) { return true; };
    if (!hooks_.launchInstaller)
        hooks_.launchInstaller = launchInstaller;
    if (!hooks_.endProgram)
        hooks_.endProgram = [] { QCoreApplication::exit(0); };
    // The installer an earlier run started has done its work by now.
    if (!settings.installerFolders.isEmpty())
        removeLeftoverInstallerFolders(settings.installerFolders);

    dialog_ = new DownloadDialog(window);
    connect(dialog_, &DownloadDialog::cancelRequested, &checker_, &UpdateChecker::cancel);
    connect(&checker_, &UpdateChecker::progress, dialog_, &DownloadDialog::setProgress);

    // Queued, so the questions and messages below never run inside a network callback.
    const auto queued = Qt::QueuedConnection;
    connect(&checker_, &UpdateChecker::updateAvailable, this, &UpdateCommands::offerUpdate, queued);
    connect(
        &checker_, &UpdateChecker::noUpdateFound, this,
        [this] {
            if (manualCheck_)
                showMessage(window_, kNoUpdateFoundText);
            emit checkEnded();
        },
        queued);
    connect(&checker_, &UpdateChecker::downloadError, this, &UpdateCommands::downloadFailed,
            queued);
    connect(
        &checker_, &UpdateChecker::cancelled, this,
        [this] {
            dialog_->endTransfer();
            emit checkEnded();
        },
        queued);
    connect(&checker_, &UpdateChecker::installerReady, this, &UpdateCommands::installerArrived,
            queued);
    connect(&checker_, &UpdateChecker::installerRejected, this, &UpdateCommands::installerRefused,
            queued);
}

UpdateCommands::~UpdateCommands() {
    delete dialog_; // a child of the window, but it serves this controller only
}

DownloadDialog* UpdateCommands::downloadDialog() const {
    return dialog_;
}

void UpdateCommands::checkAtStartup() {
    if (checker_.start())
        prompted_ = false;
}

void UpdateCommands::checkOnRequest() {
    if (!hooks_.askSaveChanges(kCheckForUpdateAction))
        return;
    manualCheck_ = true;
    prompted_ = true;
    changedSincePrompt_ = false;
    checker_.start(); // ignored while a check runs
}

void UpdateCommands::offerUpdate() {
    if (checker_.state() != UpdateChecker::State::AwaitingAnswer)
        return;
    QMessageBox box(QMessageBox::Question, QLatin1String(kApplicationTitle), kUpdateAvailableText,
                    QMessageBox::Yes | QMessageBox::No, window_);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) {
        checker_.decline();
        emit checkEnded();
        return;
    }
    dialog_->beginTransfer();
    checker_.download();
}

void UpdateCommands::downloadFailed() {
    dialog_->endTransfer();
    if (manualCheck_)
        showMessage(window_, kDownloadErrorText);
    emit checkEnded();
}

void UpdateCommands::afterDownload() {
    dialog_->endTransfer();
    if (dialog_->completeReached())
        showMessage(window_, kDownloadCompleteText);
}

void UpdateCommands::installerRefused() {
    afterDownload();
    showMessage(window_, kCannotExecuteText);
    emit checkEnded(); // the program stays, with its project
}

bool UpdateCommands::mayEndProgram() {
    // A manual check asked before it started; asking again is due only for later edits. The
    // start-up check has not asked at all.
    if (prompted_ && !changedSincePrompt_)
        return true;
    return hooks_.askSaveChanges(kCheckForUpdateAction);
}

void UpdateCommands::installerArrived(const QString& path, const QString& parameters) {
    afterDownload();
    // "Cancel" keeps the program and its project; the installer is not started.
    if (!mayEndProgram()) {
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath()); // the check's own folder, when empty
        emit checkEnded();
        return;
    }
    QString why;
    if (!hooks_.launchInstaller(path, parameters, &why)) {
        showMessage(window_, kCannotExecuteText);
        emit checkEnded();
        return;
    }
    emit checkEnded();
    hooks_.endProgram();
}

} // namespace velmix
