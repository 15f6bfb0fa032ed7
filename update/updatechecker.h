#pragma once
// Asks the maker's information page whether a newer release exists and, when told to, fetches
// the maker's signed release statement, downloads the installer it describes and checks it.
// Everything runs on the calling thread's event loop and is reported through signals; nothing here
// shows anything or starts the installer.
#include "update/informationpage.h"
#include "update/localfile.h"
#include "update/releasestatement.h"
#include "update/updatesettings.h"

#include <memory>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace velmix::update {

class BoundedFetch;
class InstallerDownload;
class PrivateDownloadFile;

// How many "mxRedirection" steps are followed before the page counts as broken.
constexpr int kMaxRedirections = 5;

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // Verifying: reading the release statement, before the installer is downloaded.
    enum class State { Idle, ReadingInformation, AwaitingAnswer, Verifying, Downloading };

    explicit UpdateChecker(UpdateSettings settings, QObject* parent = nullptr);
    ~UpdateChecker() override;

    const UpdateSettings& settings() const { return settings_; }
    // Takes effect with the next check.
    void setSettings(const UpdateSettings& settings) { settings_ = settings; }
    State state() const { return state_; }
    bool isRunning() const { return state_ != State::Idle; }
    // Where the installer is being saved (a private name until it is verified), once a
    // download has started.
    QString downloadPath() const;
    // What the maker's statement says of the release downloaded last (after `installerReady`).
    const ReleaseStatement& signedRelease() const { return statement_; }

    // Starts a check. While one runs, another start is ignored and returns false.
    bool start();
    // The answer to `updateAvailable`: download the installer into `folder` (by default a new
    // folder of its own in the settings' installer folders) and verify it. It is given the
    // signed file name there, never replacing a file: "name (2)" when the name is taken...
    void download(const QString& folder = {});
    // ...or end the check here.
    void decline();
    // Stops whatever is under way; `cancelled` follows.
    void cancel();

signals:
    // A newer release; answer with download() or decline().
    void updateAvailable(const velmix::update::UpdateInformation& info);
    void progress(qint64 received, qint64 total);

    // Every check ends with exactly one of these, then `finished`. The checker is idle again
    // when they arrive.
    void noUpdateFound(const QString& offeredVersion);
    // The page could not be read or used, or the installer's transfer failed.
    void downloadError(const QString& detail);
    void cancelled();
    // The installer arrived complete and is the one the maker's statement describes; its
    // parameters are the statement's.
    void installerReady(const QString& path, const QString& runParameters);
    // No installer could be verified (no key, no valid statement, not the signed file);
    // anything downloaded has been deleted.
    void installerRejected(const QString& detail);
    void finished();

private:
    void readPage(const QUrl& address);
    void pageRead(const QByteArray& body, const QUrl& address, const QString& error);
    void statementRead(const QByteArray& text, const QString& error);
    void installerDownloaded(const QString& error, bool notSigned);
    void startDeadline(int ms);
    void end();
    void fail(const QString& detail);
    void reject(const QString& detail);
    void dropTransfers();
    void removeDownload();

    UpdateSettings settings_;
    QNetworkAccessManager network_;
    State state_ = State::Idle;
    QSet<QString> visited_; // information pages read in this check
    int redirections_ = 0;
    UpdateInformation info_;
    ReleaseStatement statement_;
    QString folder_;
    bool madeFolder_ = false;
    FolderInUse folderInUse_; // the check's own folder, until the next check
    std::unique_ptr<PrivateDownloadFile> file_;
    QString path_; // the verified installer's
    QTimer deadline_;
    QPointer<BoundedFetch> fetch_;
    QPointer<InstallerDownload> download_;
};

} // namespace velmix::update
