/*
 * Runs a local HTTP server on a worker thread and answers each request from a route table that
 * tests fill through TestServer. Calls from the test thread reach the worker as blocking queued
 * invocations; the routes, the request log and the last headers are shared under the owner's
 * mutex. A request is read up to its blank line, its path is looked up (404 when unrouted), and
 * the reply closes the connection. A response can instead drip its body one byte per timer tick,
 * or stop part way until release() sends the rest.
 */
#include "testserver.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace velmix::test {

// server_ is given this worker as its parent, so moveToThread moves the listener onto the worker's
// thread as well.
class ServerWorker : public QObject {
public:
    explicit ServerWorker(TestServer* owner) : owner_(owner), server_(this) {}

    quint16 listen() {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port; the chosen port is returned so url() can use
        // it.
        server_.listen(QHostAddress::LocalHost, 0);
        return server_.serverPort();
    }

    void release() {
        // QPointer becomes null once a socket has been deleted after disconnecting, so such
        // entries are skipped.
        for (const auto& [socket, rest] : held_)
            if (socket) {
                socket->write(rest);
                socket->disconnectFromHost();
            }
        held_.clear();
    }

    void stop() {
        server_.close();
        // Held remainders are dropped without being sent.
        held_.clear();
    }

private:
    void serve(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Bytes collect per socket until "\r\n\r\n" arrives; anything after the header block
            // is not used.
            QByteArray& request = pending_[socket];
            request += socket->readAll();
            const qsizetype end = request.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            answer(socket, request.left(end));
            pending_.remove(socket);
        });
    }

    void answer(QTcpSocket* socket, const QByteArray& head) {
        // The path is the second word of the request line: "GET /info HTTP/1.1" gives "/info", and
        // a line with only one word gives an empty path.
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
        Response response;
        {
            QMutexLocker lock(&owner_->mutex_);
            owner_->requests_ << path;
            owner_->lastHeaders_ = head;
            // The response is copied while the lock is held, so a test can change routes while
            // replies are being written.
            response = owner_->routes_.value(path, Response{404, "not found"});
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        // With announceLength false no length header is sent and the body ends only when the
        // connection closes; announcedLength 10 on a 4-byte body still announces 10.
        if (response.announceLength)
            reply += "Content-Length: " +
                     QByteArray::number(response.announcedLength >= 0 ? response.announcedLength
                                                                      : response.body.size()) +
                     "\r\n";
        if (!response.location.isEmpty())
            reply += "Location: " + response.location + "\r\n";
        reply += "Connection: close\r\n\r\n";
        if (response.dripEveryMs > 0) {
            socket->write(reply);
            // The timer is a child of the socket, so it is deleted together with the socket.
            auto* drip = new QTimer(socket);
            // Each tick sends the next byte: a 3-byte body at 50 ms goes out over three ticks, and
            // the fourth tick stops the timer and closes the connection.
            QObject::connect(drip, &QTimer::timeout, socket,
                             [socket, drip, body = response.body, sent = qsizetype(0)]() mutable {
                                 if (sent < body.size())
                                     socket->write(body.mid(sent++, 1));
                                 else {
                                     drip->stop();
                                     socket->disconnectFromHost();
                                 }
                             });
            drip->start(response.dripEveryMs);
            return;
        }
        if (response.holdAfter >= 0) {
            // holdAfter 5 sends the headers and the first 5 body bytes now; the rest waits in
            // held_ until release().
            socket->write(reply + response.body.left(response.holdAfter));
            held_.push_back({socket, response.body.mid(response.holdAfter)});
            return;
        }
        socket->write(reply + response.body);
        socket->disconnectFromHost();
    }

    TestServer* owner_;
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> held_;
};

TestServer::TestServer() : worker_(std::make_unique<ServerWorker>(this)) {
    // The thread is started before the worker is moved onto it, so the queued listen call below
    // has a running event loop to execute on.
    thread_.start();
    worker_->moveToThread(&thread_);
    // Blocking until listen returns guarantees that port_ is set before the constructor finishes.
    QMetaObject::invokeMethod(
        worker_.get(), [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
}

TestServer::~TestServer() {
    // The listener is closed on its own thread before that thread's loop is ended and joined.
    QMetaObject::invokeMethod(
        worker_.get(), [this] { worker_->stop(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void TestServer::route(const QString& path, const Response& response) {
    QMutexLocker lock(&mutex_);
    routes_.insert(path, response);
}

QUrl TestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

QStringList TestServer::requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

QByteArray TestServer::lastRequestHeaders() const {
    QMutexLocker lock(&mutex_);
    return lastHeaders_;
}

void TestServer::release() {
    QMetaObject::invokeMethod(
        worker_.get(), [this] { worker_->release(); }, Qt::BlockingQueuedConnection);
}

QByteArray informationPage(const QList<std::pair<QString, QString>>& tags) {
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>Velmix! update</title>\n";
    // Each (name, content) pair becomes one meta tag in the head, in list order.
    for (const auto& [name, content] : tags)
        page += "<meta name=\"" + name.toUtf8() + "\" content=\"" + content.toUtf8() + "\">\n";
    return page + "</head><body><p>The newest release.</p></body></html>\n";
}

} // namespace velmix::test
