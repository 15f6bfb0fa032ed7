#pragma once
// Small web transfers of the update check: fresh (never from a cache), not decoded (the bytes
// are exactly what the server sent, so lengths and signatures apply to them), bounded in size.
#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmix::update {

// A GET request that bypasses every cache, asks for the bytes as stored and follows at most a
// few HTTP redirections, never to a less safe scheme.
QNetworkRequest freshRequest(const QUrl& url, int stallTimeoutMs);

// A transfer's failure as one line: the network's error or the HTTP status.
QString transferError(QNetworkReply* reply);

// Stops `reply` at once without a word to `receiver` (its signals are disconnected), and
// forgets it.
void dropReply(QPointer<QNetworkReply>& reply, QObject* receiver);

// Fetches a small resource whole into memory. Reports once through `done`: the body and the
// address it finally came from, or an error text. A body longer than `maxSize` is an error.
class BoundedFetch : public QObject {
    Q_OBJECT
public:
    BoundedFetch(QNetworkAccessManager* network, const QUrl& url, qint64 maxSize,
                 int stallTimeoutMs, QObject* parent = nullptr);
    ~BoundedFetch() override;
    // Stops the transfer; `done` is not emitted.
    void abort();

signals:
    void done(const QByteArray& body, const QUrl& finalUrl, const QString& error);

private:
    void read();
    void finish();

    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    qint64 maxSize_;
    bool tooLarge_ = false;
};

} // namespace velmix::update
