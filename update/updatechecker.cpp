/*
 * Runs one update check at a time as a state machine on the event loop. It reads the information
 * page, following the page's own redirections, compares the offered version, then waits for
 * download() or decline(). On download it fetches the signed release statement, downloads the
 * installer into a private file and checks its digest before giving it the signed name. Each
 * failure ends through fail() (downloadError) or reject() (installerRejected); both clean up and
 * return to Idle before emitting. A deadline timer bounds the page reading and, separately, the
 * statement and installer transfers.
 */
#include "update/updatechecker.h"

#include "update/httpfetch.h"
#include "update/installerdownload.h"
#include "update/localfile.h"
#include "update/privatedownloadfile.h"
#include "update/version.h"

#include <QDir>

namespace velmix::update {
namespace {

QString pageKey(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments)
        .toString(QUrl::FullyEncoded);
}

// A step from an https address to one that is not.
bool lessSafe(const QUrl& from, const QUrl& to) {
    // Schemes compare without case; http to http passes, and only a step down from https is
    // refused.
    return from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}

} // namespace

UpdateChecker::UpdateChecker(UpdateSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // The interval is shown in seconds: 120000 ms reads as "120 s".
        fail(QStringLiteral("the check took more than %1 s").arg(deadline_.interval() / 1000.0));
    });
}

void UpdateChecker::startDeadline(int ms) {
    deadline_.start(ms);
}

// Transfers are aborted before the private file and the folder made for it are removed.
UpdateChecker::~UpdateChecker() {
    dropTransfers();
    removeDownload();
}

bool UpdateChecker::start() {
    // A second start during a check leaves the running one untouched.
    if (isRunning())
        return false;
    // Every value from the last check is reset, including the folder it held in use.
    state_ = State::ReadingInformation;
    visited_.clear();
    redirections_ = 0;
    info_ = {};
    statement_ = {};
    folder_.clear();
    path_.clear();
    madeFolder_ = false;
    folderInUse_ = {};
    startDeadline(settings_.informationDeadlineMs);
    readPage(settings_.informationPage);
    return true;
}

void UpdateChecker::readPage(const QUrl& address) {
    if (!isWebAddress(address))
        return fail(QStringLiteral("\"%1\" is not a web address").arg(address.toDisplayString()));
    // Recorded before fetching, so a redirection back to this page is caught as a loop.
    visited_.insert(pageKey(address));
    fetch_ = new BoundedFetch(&network_, address, kMaxInformationPageSize, settings_.stallTimeoutMs,
                              this);
    connect(fetch_, &BoundedFetch::done, this, &UpdateChecker::pageRead);
}

void UpdateChecker::pageRead(const QByteArray& body, const QUrl& address, const QString& error) {
    if (!error.isEmpty())
        return fail(error);
    if (body.trimmed().isEmpty())
        return fail(QStringLiteral("%1: the page is empty").arg(address.toDisplayString()));
    const UpdateInformation info = readInformationPage(body, address);
    if (!info.redirection.isEmpty()) {
        // The fetch may report a different address than the one requested; both count as visited.
        visited_.insert(pageKey(address)); // where HTTP redirections led
        if (lessSafe(address, info.redirection))
            return fail(QStringLiteral("%1: the redirection leaves https for %2")
                            .arg(address.toDisplayString(), info.redirection.toDisplayString()));
        if (visited_.contains(pageKey(info.redirection)))
            return fail(QStringLiteral("%1: the redirections go round in a loop")
                            .arg(info.redirection.toDisplayString()));
        // With kMaxRedirections at 5, five redirections are followed and the sixth fails.
        if (++redirections_ > kMaxRedirections)
            return fail(QStringLiteral("%1: more than %2 redirections")
                            .arg(info.redirection.toDisplayString())
                            .arg(kMaxRedirections));
        return readPage(info.redirection);
    }
    if (info.product.isEmpty())
        return fail(QStringLiteral("%1: no \"mxProduct\"").arg(address.toDisplayString()));
    if (info.version.isEmpty())
        return fail(QStringLiteral("%1: no \"mxVersion\"").arg(address.toDisplayString()));
    const std::optional<int> order = compareVersions(info.version, settings_.productVersion);
    if (!order)
        return fail(QStringLiteral("%1: \"%2\" is not a version")
                        .arg(address.toDisplayString(), info.version));
    // An equal or older version ends the check; end() runs first, so the checker is idle when the
    // signals arrive.
    if (*order <= 0) {
        end();
        emit noUpdateFound(info.version);
        emit finished();
        return;
    }
    if (!isWebAddress(info.download))
        return fail(QStringLiteral("%1: \"mxDownload\" is not a web address")
                        .arg(address.toDisplayString()));
    if (lessSafe(address, info.download))
        return fail(QStringLiteral("%1: \"mxDownload\" leaves https for %2")
                        .arg(address.toDisplayString(), info.download.toDisplayString()));
    // info_ is kept only once the page has passed every check.
    info_ = info;
    state_ = State::AwaitingAnswer;
    deadline_.stop(); // the user's time to answer does not count
    emit updateAvailable(info_);
}

void UpdateChecker::download(const QString& folder) {
    if (state_ != State::AwaitingAnswer)
        return;
    // Nothing could be verified: nothing is fetched.
    if (settings_.publicKey.size() != kPublicKeySize)
        return reject(QStringLiteral("this build has no update key"));
    state_ = State::Verifying;
    folder_ = folder;
    // One deadline covers both the statement and the installer transfer.
    startDeadline(settings_.downloadDeadlineMs);
    // The statement's address is derived from the page's download address, and its size is capped
    // at kMaxStatementSize.
    fetch_ = new BoundedFetch(&network_, statementAddress(info_.download), kMaxStatementSize,
                              settings_.stallTimeoutMs, this);
    connect(fetch_, &BoundedFetch::done, this,
            [this](const QByteArray& body, const QUrl&, const QString& error) {
                statementRead(body, error);
            });
}

void UpdateChecker::statementRead(const QByteArray& text, const QString& error) {
    if (!error.isEmpty())
        return reject(QStringLiteral("no release statement: %1").arg(error));
    QString why;
    const std::optional<ReleaseStatement> statement =
        readSignedStatement(text, settings_.publicKey, &why);
    if (!statement)
        return reject(why);
    // Product and version are checked again on the signed values, since the page's own values
    // carry no signature.
    if (statement->product != settings_.productName)
        return reject(QStringLiteral("the release statement is for \"%1\", not \"%2\"")
                          .arg(statement->product, settings_.productName));
    const std::optional<int> order = compareVersions(statement->version, settings_.productVersion);
    if (!order || *order <= 0)
        return reject(QStringLiteral("the signed release \"%1\" is not newer than \"%2\"")
                          .arg(statement->version, settings_.productVersion));
    // A signed length over the limit is refused before anything is downloaded.
    if (statement->length > settings_.maxInstallerSize)
        return reject(QStringLiteral("the signed installer is larger than an installer may be"));
    statement_ = *statement;

    state_ = State::Downloading;
    if (folder_.isEmpty()) {
        // Only a folder made here is marked, so removeDownload never removes a folder the caller
        // gave.
        folder_ = makeInstallerFolder(settings_.installerFolders, &why);
        madeFolder_ = !folder_.isEmpty();
        if (folder_.isEmpty())
            return fail(why);
        // The made folder stays in folderInUse_ until the next start() resets it.
        folderInUse_ = FolderInUse(folder_);
    }
    file_ = std::make_unique<PrivateDownloadFile>();
    if (!file_->create(folder_, &why))
        return fail(why);
    // The expected length passed on is the signed one, not the page's.
    download_ = new InstallerDownload(&network_, info_.download, file_.get(), statement_.length,
                                      settings_.maxInstallerSize, settings_.stallTimeoutMs, this);
    connect(download_, &InstallerDownload::progress, this, &UpdateChecker::progress);
    connect(download_, &InstallerDownload::finished, this, &UpdateChecker::installerDownloaded);
    connect(download_, &InstallerDownload::cancelled, this, [this] {
        removeDownload(); // the private file, and the check's own folder
        end();
        emit cancelled();
        emit finished();
    });
}

void UpdateChecker::decline() {
    if (state_ != State::AwaitingAnswer)
        return;
    end();
    emit finished();
}

void UpdateChecker::cancel() {
    // In Idle nothing happens and no signal is emitted.
    switch (state_) {
    case State::Idle:
        return;
    case State::Downloading:
        // During a transfer the download itself is cancelled; its cancelled signal then runs the
        // cleanup connected in statementRead.
        if (download_)
            return download_->cancel(); // reports through its `cancelled`
        break;
    case State::AwaitingAnswer:
    case State::ReadingInformation:
    case State::Verifying:
        break;
    }
    // Every other state is cleaned up and reported here directly.
    removeDownload();
    end();
    emit cancelled();
    emit finished();
}

void UpdateChecker::installerDownloaded(const QString& error, bool notSigned) {
    // notSigned picks the signal: installerRejected when true, downloadError otherwise.
    if (!error.isEmpty())
        return notSigned ? reject(error) : fail(error);
    // The digest the download computed must equal the signed one.
    if (download_->sha256() != statement_.sha256)
        return reject(QStringLiteral("the installer is not the one the maker signed"));
    QString why;
    // publish() gives the private file its signed name; an empty path means it failed.
    const QString path = file_->publish(statement_.fileName, &why);
    if (path.isEmpty())
        return fail(why);
    file_.reset();
    path_ = path; // the caller's now
    // The folder now holds the caller's installer, so a later removeDownload leaves it in place.
    madeFolder_ = false;
    const QString parameters = statement_.parameters;
    end();
    emit installerReady(path, parameters);
    emit finished();
}

void UpdateChecker::fail(const QString& detail) {
    removeDownload();
    end();
    emit downloadError(detail);
    emit finished();
}

void UpdateChecker::reject(const QString& detail) {
    removeDownload();
    end();
    emit installerRejected(detail);
    emit finished();
}

void UpdateChecker::end() {
    // Stopping the timer first keeps a later timeout from failing a check that has already ended.
    deadline_.stop();
    dropTransfers();
    state_ = State::Idle;
}

void UpdateChecker::dropTransfers() {
    // Deleted later: this may run inside one of their own signals.
    if (fetch_) {
        fetch_->abort();
        fetch_->deleteLater();
    }
    if (download_) {
        download_->abort(); // before its file goes
        // Disconnected so that nothing it emits after the abort reaches this checker.
        download_->disconnect(this);
        download_->deleteLater();
    }
    fetch_ = nullptr;
    download_ = nullptr;
}

void UpdateChecker::removeDownload() {
    // Only the check's private file: nothing else in the folder is touched.
    file_.reset();
    if (madeFolder_)
        QDir().rmdir(folder_); // only when empty
    // Cleared so that a second call leaves the folder alone.
    madeFolder_ = false;
}

QString UpdateChecker::downloadPath() const {
    // While downloading, this is the private file's path; after publishing, the installer's signed
    // path; before any download, empty.
    return file_ ? file_->path() : path_;
}

} // namespace velmix::update
