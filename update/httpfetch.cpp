/*
 * Fetches a resource over HTTP with no caching and a hard cap on the body size. freshRequest
 * builds a request that bypasses caches, asks for an uncompressed body, follows a few redirects
 * and gives up on a stalled transfer. BoundedFetch starts the request when constructed and reads
 * the body as it arrives, aborting once the body passes maxSize. It emits done at most once, with
 * either the body or a message. dropReply abandons a reply in flight without its signals reaching
 * the receiver.
 */
#include "update/httpfetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace velmix::update {

QNetworkRequest freshRequest(const QUrl& url, int stallTimeoutMs) {
    QNetworkRequest request(url);
    // AlwaysNetwork and no cache saving keep Qt's cache out of it; the two headers ask proxies and
    // servers for a fresh copy as well.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // Asking for the plain bytes also keeps Qt from unpacking a compressed body, whose length
    // would then differ from the announced one.
    request.setRawHeader("Accept-Encoding", "identity");
    // This policy refuses a redirect from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Aborts only when no data moves for stallTimeoutMs; a slow but steady transfer goes on.
    request.setTransferTimeout(stallTimeoutMs);
    return request;
}

QString transferError(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString address = reply->url().toDisplayString();
    // Any status other than 200 is reported before the network error, so a 404 reads as "HTTP
    // status 404". With no status at all, Qt's error text is used.
    if (status.isValid() && status.toInt() != 200)
        return QStringLiteral("%1: HTTP status %2").arg(address).arg(status.toInt());
    if (reply->error() != QNetworkReply::NoError)
        return QStringLiteral("%1: %2").arg(address, reply->errorString());
    return {};
}

void dropReply(QPointer<QNetworkReply>& reply, QObject* receiver) {
    if (!reply)
        return;
    // Disconnecting first keeps the finished signal that abort raises from reaching the receiver;
    // clearing the pointer makes a repeated call do nothing.
    QNetworkReply* dropped = reply;
    reply = nullptr;
    dropped->disconnect(receiver);
    dropped->abort();
    dropped->deleteLater();
}

BoundedFetch::BoundedFetch(QNetworkAccessManager* network, const QUrl& url, qint64 maxSize,
                           int stallTimeoutMs, QObject* parent)
    : QObject(parent), maxSize_(maxSize) {
    reply_ = network->get(freshRequest(url, stallTimeoutMs));
    connect(reply_, &QNetworkReply::readyRead, this, &BoundedFetch::read);
    connect(reply_, &QNetworkReply::finished, this, &BoundedFetch::finish);
}

BoundedFetch::~BoundedFetch() {
    abort();
}

void BoundedFetch::abort() {
    dropReply(reply_, this);
}

void BoundedFetch::read() {
    if (!reply_ || tooLarge_)
        return;
    // Reads at most one byte past the limit, enough to tell that the body is too large. For
    // example, with maxSize 1000 and 990 bytes held, it reads up to 11.
    const QByteArray chunk = reply_->read(maxSize_ + 1 - body_.size());
    body_ += chunk;
    if (body_.size() > maxSize_) {
        tooLarge_ = true;
        reply_->abort(); // finish() reports it
    }
}

void BoundedFetch::finish() {
    if (!reply_)
        return;
    // Picks up bytes that arrived after the last readyRead.
    read();
    QNetworkReply* reply = reply_;
    // Cleared first so a later read() or abort() finds nothing; deleteLater keeps the reply usable
    // until this function returns.
    reply_ = nullptr;
    reply->deleteLater();
    // The server's refusal first: an error page may well be larger than what was asked for.
    QString error = transferError(reply);
    // An oversized body is reported unless the server already gave an error; the cancel caused by
    // the abort in read() does not count as one.
    if (tooLarge_ && (error.isEmpty() || reply->error() == QNetworkReply::OperationCanceledError))
        error = QStringLiteral("%1: more than %2 bytes")
                    .arg(reply->url().toDisplayString())
                    .arg(maxSize_);
    // The body goes out only when there is no error, together with the reply's URL.
    emit done(error.isEmpty() ? body_ : QByteArray(), reply->url(), error);
}

} // namespace velmix::update
