#pragma once
// The editor's side of the update check: when to check, what to ask and tell the user, and
// starting the verified installer before the program ends.
#include "update/updatechecker.h"

#include <functional>
#include <QObject>
#include <QPointer>

class QWidget;

namespace velmix {

class DownloadDialog;

class UpdateCommands : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The editor's save prompt for the action name; true to go on. It returns true at once
        // when there is nothing to save.
        std::function<bool(const QString& action)> askSaveChanges;
        // Starts the installer; by default as a program of its own.
        std::function<bool(const QString& path, const QString& parameters, QString* why)>
            launchInstaller;
        // Ends the program once the installer runs; by default leaves the event loop.
        std::function<void()> endProgram;
    };

    // `window` is the parent of the download window and of the messages.
    UpdateCommands(QWidget* window, const update::UpdateSettings& settings, Hooks hooks,
                   QObject* parent = nullptr);
    ~UpdateCommands() override;

    // The silent check at start-up: nothing is said unless an update is found.
    void checkAtStartup();
    // The Help menu's check: the save prompt first; from then on every check of this run
    // reports a failure or that there is no update.
    void checkOnRequest();
    // The project was edited: the save prompt is due again before the program ends.
    void noteProjectChanged() { changedSincePrompt_ = true; }

    bool isManualCheck() const { return manualCheck_; }
    update::UpdateChecker& checker() { return checker_; }
    DownloadDialog* downloadDialog() const;

signals:
    // A check has ended and everything it had to say has been said.
    void checkEnded();

private:
    void offerUpdate();
    void downloadFailed();
    void installerArrived(const QString& path, const QString& parameters);
    void installerRefused();
    void afterDownload();
    bool mayEndProgram();

    QPointer<QWidget> window_;
    update::UpdateChecker checker_;
    Hooks hooks_;
    QPointer<DownloadDialog> dialog_;
    bool manualCheck_ = false;
    // Whether the running check's save prompt has been answered and nothing was edited since.
    bool prompted_ = false;
    bool changedSincePrompt_ = false;
};

} // namespace velmix
