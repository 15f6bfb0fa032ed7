#include "update/installerdownload.h"

#include "update/httpfetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace velmix::update {

InstallerDownload::InstallerDownload(QNetworkAccessManager* network, const QUrl& url,
                                     const QString& path, qint64 maxSize, int stallTimeoutMs,
                                     QObject* parent)
    : QObject(parent), file_(path), maxSize_(maxSize) {
    reply_ = network->get(freshRequest(url, stallTimeoutMs));
    connect(reply_, &QNetworkReply::readyRead, this, &InstallerDownload::read);
    connect(reply_, &QNetworkReply::finished, this, &InstallerDownload::finish);
    if (!file_.open(QIODevice::WriteOnly))
        error_ = QStringLiteral("cannot write \"%1\": %2").arg(path, file_.errorString());
}

InstallerDownload::~InstallerDownload() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    file_.cancelWriting();
}

void InstallerDownload::cancel() {
    if (!reply_)
        return;
    cancelling_ = true;
    reply_->abort(); // finish() reports it
}

void InstallerDownload::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = why;
    if (reply_) {
        disconnect(reply_, &QNetworkReply::readyRead, this, nullptr);
        reply_->abort(); // finish() reports it
    }
}

void InstallerDownload::read() {
    if (!reply_ || cancelling_)
        return;
    if (!error_.isEmpty()) // the file could not be opened
        return fail(error_);
    if (total_ < 0) {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return fail(QStringLiteral("%1: the server did not announce the length")
                            .arg(reply_->url().toDisplayString()));
        total_ = length.toLongLong();
        if (total_ > maxSize_)
            return fail(QStringLiteral("%1: %2 bytes is more than the %3 an installer may have")
                            .arg(reply_->url().toDisplayString(), QString::number(total_),
                                 QString::number(maxSize_)));
    }
    const QByteArray block = reply_->read(total_ - received_ + 1);
    received_ += block.size();
    if (received_ > total_)
        return fail(QStringLiteral("%1: more bytes than the %2 announced")
                        .arg(reply_->url().toDisplayString(), QString::number(total_)));
    if (file_.write(block) != block.size())
        return fail(
            QStringLiteral("cannot write \"%1\": %2").arg(file_.fileName(), file_.errorString()));
    emit progress(received_, total_);
}

void InstallerDownload::finish() {
    if (!reply_)
        return;
    if (error_.isEmpty() && !cancelling_ && reply_->error() == QNetworkReply::NoError)
        read();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    if (cancelling_) {
        file_.cancelWriting();
        emit cancelled();
        return;
    }
    QString error = error_;
    if (error.isEmpty())
        error = transferError(reply);
    if (error.isEmpty() && !reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        error = QStringLiteral("%1: the server did not announce the length")
                    .arg(reply->url().toDisplayString());
    if (error.isEmpty() && received_ != total_)
        error = QStringLiteral("%1: %2 of the %3 announced bytes arrived")
                    .arg(reply->url().toDisplayString(), QString::number(received_),
                         QString::number(total_));
    if (error.isEmpty() && received_ == 0)
        error = QStringLiteral("%1: the installer is empty").arg(reply->url().toDisplayString());
    if (error.isEmpty() && !file_.commit())
        error =
            QStringLiteral("cannot write \"%1\": %2").arg(file_.fileName(), file_.errorString());
    if (!error.isEmpty())
        file_.cancelWriting();
    emit finished(error);
}

} // namespace velmix::update
