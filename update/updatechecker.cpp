#include "update/updatechecker.h"

#include "update/httpfetch.h"
#include "update/installerdownload.h"
#include "update/localfile.h"
#include "update/signature.h"
#include "update/version.h"

#include <QDir>
#include <QFile>

namespace velmix::update {
namespace {

QString pageKey(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments)
        .toString(QUrl::FullyEncoded);
}

} // namespace

UpdateChecker::UpdateChecker(UpdateSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
}

UpdateChecker::~UpdateChecker() {
    dropTransfers();
    removeDownload();
}

bool UpdateChecker::start() {
    if (isRunning())
        return false;
    state_ = State::ReadingInformation;
    visited_.clear();
    redirections_ = 0;
    info_ = {};
    folder_.clear();
    path_.clear();
    madeFolder_ = false;
    written_ = false;
    readPage(settings_.informationPage);
    return true;
}

void UpdateChecker::readPage(const QUrl& address) {
    if (!isWebAddress(address))
        return fail(QStringLiteral("\"%1\" is not a web address").arg(address.toDisplayString()));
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
        visited_.insert(pageKey(address)); // where HTTP redirections led
        if (visited_.contains(pageKey(info.redirection)))
            return fail(QStringLiteral("%1: the redirections go round in a loop")
                            .arg(info.redirection.toDisplayString()));
        if (++redirections_ > kMaxRedirections)
            return fail(
                QStringLiteral("%1: more than %2 redirections")
                    .arg(info.redirection.toDisplayString(), QString::number(kMaxRedirections)));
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
    if (*order <= 0) {
        end();
        emit noUpdateFound(info.version);
        emit finished();
        return;
    }
    if (!isWebAddress(info.download))
        return fail(QStringLiteral("%1: \"mxDownload\" is not a web address")
                        .arg(address.toDisplayString()));
    info_ = info;
    state_ = State::AwaitingAnswer;
    emit updateAvailable(info_);
}

void UpdateChecker::download(const QString& folder) {
    if (state_ != State::AwaitingAnswer)
        return;
    state_ = State::Downloading;
    folder_ = folder;
    if (folder_.isEmpty()) {
        folder_ = makePrivateDownloadFolder();
        madeFolder_ = !folder_.isEmpty();
        if (folder_.isEmpty())
            return fail(QStringLiteral("cannot make a folder for the download in \"%1\"")
                            .arg(QDir::tempPath()));
    }
    path_ = QDir(folder_).filePath(clientFileName(info_.clientSideName, info_.download));
    download_ = new InstallerDownload(&network_, info_.download, path_, settings_.maxInstallerSize,
                                      settings_.stallTimeoutMs, this);
    connect(download_, &InstallerDownload::progress, this, &UpdateChecker::progress);
    connect(download_, &InstallerDownload::finished, this, &UpdateChecker::installerDownloaded);
    connect(download_, &InstallerDownload::cancelled, this, [this] {
        removeDownload(); // the check's own folder, now empty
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
    switch (state_) {
    case State::Idle:
        return;
    case State::Downloading:
        if (download_)
            return download_->cancel(); // reports through its `cancelled`
        break;
    case State::AwaitingAnswer:
    case State::ReadingInformation:
    case State::Verifying:
        break;
    }
    removeDownload();
    end();
    emit cancelled();
    emit finished();
}

void UpdateChecker::installerDownloaded(const QString& error) {
    if (!error.isEmpty())
        return fail(error);
    written_ = true;
    state_ = State::Verifying;
    const QUrl signature(info_.download.toString(QUrl::FullyEncoded) + QStringLiteral(".sig"),
                         QUrl::StrictMode);
    fetch_ = new BoundedFetch(&network_, signature, kSignatureSize, settings_.stallTimeoutMs, this);
    connect(fetch_, &BoundedFetch::done, this,
            [this](const QByteArray& body, const QUrl&, const QString& error) {
                signatureRead(body, error);
            });
}

void UpdateChecker::signatureRead(const QByteArray& signature, const QString& error) {
    if (!error.isEmpty())
        return reject(QStringLiteral("no signature: %1").arg(error));
    QString why;
    if (!verifyFileSignature(path_, signature, settings_.publicKey, &why))
        return reject(why);
    const QString path = path_, parameters = info_.runParameters;
    written_ = false; // the file is the caller's now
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
        download_->disconnect(this);
        download_->deleteLater();
    }
    fetch_ = nullptr;
    download_ = nullptr;
}

void UpdateChecker::removeDownload() {
    // Only a file this check wrote: a failed download leaves an older file of the name alone.
    if (written_)
        QFile::remove(path_);
    if (madeFolder_)
        QDir().rmdir(folder_); // only when empty
    written_ = false;
    madeFolder_ = false;
}

} // namespace velmix::update
