#pragma once
// Downloads the installer into a file. The server must announce the length, and the download
// succeeds only when exactly that many bytes arrive; a partial file never stays behind.
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmix::update {

class InstallerDownload : public QObject {
    Q_OBJECT
public:
    // Starts at once; an existing file at `path` is replaced only by a complete download.
    InstallerDownload(QNetworkAccessManager* network, const QUrl& url, const QString& path,
                      qint64 maxSize, int stallTimeoutMs, QObject* parent = nullptr);
    ~InstallerDownload() override;

    // Stops the transfer; `cancelled` follows, and nothing else.
    void cancel();

signals:
    // After every received block: the bytes so far and the announced total.
    void progress(qint64 received, qint64 total);
    // The whole file is written when `error` is empty.
    void finished(const QString& error);
    void cancelled();

private:
    void read();
    void finish();
    void fail(const QString& why);

    QPointer<QNetworkReply> reply_;
    QSaveFile file_;
    qint64 maxSize_;
    qint64 total_ = -1;
    qint64 received_ = 0;
    QString error_;
    bool cancelling_ = false;
};

} // namespace velmix::update
