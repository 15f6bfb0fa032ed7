#pragma once
// A small HTTP server on 127.0.0.1 for the update tests. It answers from its own thread, so a
// test may wait on a program it started while the server keeps answering.
#include <memory>
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QUrl>

namespace velmix::test {

struct Response {
    Response(int status = 200, QByteArray body = {}, qint64 announcedLength = -1,
             bool announceLength = true)
        : status(status), body(std::move(body)), announcedLength(announcedLength),
          announceLength(announceLength) {}

    int status = 200;
    QByteArray body;
    // -1: the body's size. Any other value is announced as the length, whatever is sent.
    qint64 announcedLength = -1;
    bool announceLength = true;
    QByteArray location; // a "Location" header, for HTTP redirections
    // When >= 0: only this many body bytes are sent until release() is called.
    qint64 holdAfter = -1;
    // When > 0: the body is sent one byte at a time, one every this many milliseconds.
    int dripEveryMs = 0;
};

class TestServer {
public:
    TestServer();
    ~TestServer();

    void route(const QString& path, const Response& response);
    QUrl url(const QString& path) const;
    // The paths asked for so far, in order, and the headers of the last request.
    QStringList requests() const;
    QByteArray lastRequestHeaders() const;
    // Sends the rest of every held response.
    void release();

private:
    friend class ServerWorker;
    std::unique_ptr<class ServerWorker> worker_;
    QThread thread_;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QHash<QString, Response> routes_;
    QStringList requests_;
    QByteArray lastHeaders_;
};

// An information page with the given META tags (name, content), in order.
QByteArray informationPage(const QList<std::pair<QString, QString>>& tags);

} // namespace velmix::test
