/*
 * Streams an installer from a single GET reply into a PrivateDownloadFile while feeding a SHA-256
 * hash. On the first block, read checks the announced Content-Length against maxSize and
 * signedLength; it then writes and hashes every block. fail keeps only the first error and aborts
 * the reply. finish, driven by the reply's finished signal, drains the last bytes and emits either
 * cancelled or finished.
 */
#include "update/installerdownload.h"

#include "update/httpfetch.h"
#include "update/privatedownloadfile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace velmix::update {

InstallerDownload::InstallerDownload(QNetworkAccessManager* network, const QUrl& url,
                                     PrivateDownloadFile* file, qint64 signedLength, qint64 maxSize,
                                     int stallTimeoutMs, QObject* parent)
    : QObject(parent), file_(file), signedLength_(signedLength), maxSize_(maxSize) {
    reply_ = network->get(freshRequest(url, stallTimeoutMs));
    connect(reply_, &QNetworkReply::readyRead, this, &InstallerDownload::read);
    connect(reply_, &QNetworkReply::finished, this, &InstallerDownload::finish);
}

InstallerDownload::~InstallerDownload() {
    abort();
}

void InstallerDownload::abort() {
    dropReply(reply_, this);
}

void InstallerDownload::cancel() {
    if (!reply_)
        return;
    cancelling_ = true;
    // Aborting makes the reply emit finished, so the report still passes through finish, which
    // sees cancelling_.
    reply_->abort(); // finish() reports it
}

void InstallerDownload::fail(const QString& why, bool notSigned) {
    // Only the first reason is kept, so the network error caused by the abort cannot replace it.
    if (error_.isEmpty()) {
        error_ = why;
        notSigned_ = notSigned;
    }
    if (reply_) {
        // Stops further writes while the aborted reply winds down.
        disconnect(reply_, &QNetworkReply::readyRead, this, nullptr);
        if (reply_->isRunning())
            reply_->abort(); // finish() reports it
    }
}

void InstallerDownload::read() {
    if (!reply_ || cancelling_ || !error_.isEmpty())
        return;
    const QString address = reply_->url().toDisplayString();
    if (total_ < 0) {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return fail(QStringLiteral("%1: the server did not announce the length").arg(address));
        total_ = length.toLongLong();
        if (total_ > maxSize_)
            return fail(QStringLiteral("%1: %2 bytes is more than the %3 an installer may have")
                            .arg(address, QString::number(total_), QString::number(maxSize_)));
        if (total_ != signedLength_)
            return fail(QStringLiteral("%1: %2 bytes announced, the signed installer has %3")
                            .arg(address, QString::number(total_), QString::number(signedLength_)),
                        true);
    }
    // Asking for one byte more than remains makes an over-long body visible. With a total of 100
    // and 90 received, up to 11 bytes are read, and an eleventh byte pushes received_ to 101.
    const QByteArray block = reply_->read(total_ - received_ + 1);
    received_ += block.size();
    if (received_ > total_)
        return fail(QStringLiteral("%1: more bytes than the %2 announced")
                        .arg(address, QString::number(total_)));
    QString why;
    if (!file_->write(block.constData(), block.size(), &why))
        return fail(why);
    hash_.addData(block);
    emit progress(received_, total_);
}

void InstallerDownload::finish() {
    if (!reply_)
        return;
    // Bytes may still be buffered when finished arrives; reading them here counts them before the
    // totals are compared.
    if (error_.isEmpty() && !cancelling_ && reply_->error() == QNetworkReply::NoError)
        read();
    // reply_ is cleared before anything is emitted, so a receiver calling abort or cancel finds
    // nothing to stop. deleteLater keeps reply usable below.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    if (cancelling_) {
        emit cancelled();
        return;
    }
    QString error = error_;
    if (error.isEmpty())
        error = transferError(reply);
    const QString address = reply->url().toDisplayString();
    if (error.isEmpty() && !reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        error = QStringLiteral("%1: the server did not announce the length").arg(address);
    // A connection that closes early fails here, for example 60 of the 100 announced bytes.
    if (error.isEmpty() && received_ != total_)
        error = QStringLiteral("%1: %2 of the %3 announced bytes arrived")
                    .arg(address, QString::number(received_), QString::number(total_));
    if (error.isEmpty() && received_ == 0)
        error = QStringLiteral("%1: the installer is empty").arg(address);
    emit finished(error, notSigned_);
}

} // namespace velmix::update
