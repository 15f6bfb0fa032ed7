/*
 * Connects the update checker to the user: it asks whether to download, shows a progress dialog
 * and reports results. Once a verified installer is ready, it offers to save work, starts the
 * installer and ends the program. Questions to the host program, launching and ending go through
 * replaceable hooks, and each hook left empty gets a default. Every path through a check ends by
 * emitting checkEnded.
 */
#include "update/ui/updatecontroller.h"

#include "update/installerlaunch.h"
#include "update/messages.h"
#include "update/ui/downloaddialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace velmix::update {

UpdateController::UpdateController(QWidget* window, const UpdateSettings& settings, Hooks hooks,
                                   QObject* parent)
    : QObject(parent), window_(window), checker_(settings), hooks_(std::move(hooks)) {
    // Without a host hook there is no unsaved work to ask about, so the check always proceeds.
    if (!hooks_.askSaveChanges)
        hooks_.askSaveChanges = [](const QString&) { return true; };
    if (!hooks_.launchInstaller)
        hooks_.launchInstaller = launchInstaller;
    if (!hooks_.endProgram)
        hooks_.endProgram = [] { QCoreApplication::exit(0); };

    dialog_ = new DownloadDialog(window);
    connect(dialog_, &DownloadDialog::cancelRequested, &checker_, &UpdateChecker::cancel);
    connect(&checker_, &UpdateChecker::progress, dialog_, &DownloadDialog::setProgress);

    // Queued, so the questions and messages below never run inside a network callback.
    const auto queued = Qt::QueuedConnection;
    connect(&checker_, &UpdateChecker::updateAvailable, this, &UpdateController::offerUpdate,
            queued);
    connect(
        &checker_, &UpdateChecker::noUpdateFound, this,
        [this] {
            // A check that started by itself ends silently when nothing is newer; only a requested
            // one says so.
            if (manualCheck_)
                inform(kNoUpdateFoundText);
            ended();
        },
        queued);
    connect(&checker_, &UpdateChecker::downloadError, this, &UpdateController::downloadFailed,
            queued);
    connect(
        &checker_, &UpdateChecker::cancelled, this,
        [this] {
            dialog_->endTransfer();
            ended();
        },
        queued);
    connect(&checker_, &UpdateChecker::installerReady, this, &UpdateController::installerArrived,
            queued);
    connect(&checker_, &UpdateChecker::installerRejected, this, &UpdateController::installerRefused,
            queued);
}

UpdateController::~UpdateController() {
    delete dialog_; // owned by the window otherwise, but it belongs to this check
}

void UpdateController::checkAtStartup() {
    checker_.start();
}

void UpdateController::checkOnRequest() {
    // Unsaved work is offered for saving first; "Cancel" starts no check at all.
    if (!hooks_.askSaveChanges(kCheckForUpdateAction))
        return;
    manualCheck_ = true;
    checker_.start(); // ignored while a check runs
}

void UpdateController::offerUpdate() {
    // The signal arrives queued, so the check may have been cancelled or ended before this runs;
    // then no question is asked.
    if (checker_.state() != UpdateChecker::State::AwaitingAnswer)
        return;
    const auto answer = QMessageBox::question(window_, QGuiApplication::applicationDisplayName(),
                                              kUpdateAvailableText,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        checker_.decline();
        ended();
        return;
    }
    dialog_->beginTransfer();
    // No folder is given, so the checker makes one of its own.
    checker_.download();
}

void UpdateController::downloadFailed() {
    dialog_->endTransfer();
    // Failures are reported only for a check the user asked for.
    if (manualCheck_)
        inform(kDownloadErrorText);
    ended();
}

void UpdateController::afterDownload() {
    dialog_->endTransfer();
    // The "complete" message appears only when the dialog reached its end.
    if (dialog_->completeReached())
        inform(kDownloadCompleteText);
}

void UpdateController::installerRefused() {
    afterDownload();
    // A refused installer is reported even when the check started by itself.
    inform(kCannotExecuteText);
    ended();
}

void UpdateController::installerArrived(const QString& path, const QString& parameters) {
    afterDownload();
    // The program ends once the installer runs: unsaved work is offered for saving first,
    // also when the check started by itself. "Cancel" keeps the program and its project.
    if (!hooks_.askSaveChanges(kCheckForUpdateAction)) {
        // The installer is deleted, and its folder is removed when that leaves it empty.
        QFile::remove(path);
        QDir().rmdir(QFileInfo(path).absolutePath()); // the check's own folder, when empty
        ended();
        return;
    }
    QString why;
    if (!hooks_.launchInstaller(path, parameters, &why)) {
        inform(kCannotExecuteText);
        ended();
        return;
    }
    // checkEnded is emitted before the program is told to end.
    ended();
    hooks_.endProgram();
}

void UpdateController::inform(const QString& text) {
    QMessageBox::information(window_, QGuiApplication::applicationDisplayName(), text);
}

void UpdateController::ended() {
    emit checkEnded();
}

} // namespace velmix::update
