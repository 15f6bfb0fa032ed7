#pragma once
// Downloads the installer into a private file (see PrivateDownloadFile), hashing it on the way.
// The server must announce the length, which must be the one the release statement signs, and
// the download succeeds only when exactly that many bytes arrive.
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmix::update {

class PrivateDownloadFile;

class InstallerDownload : public QObject {
    Q_OBJECT
public:
    // Starts at once, writing into `file` (created by the caller, and still the caller's).
    InstallerDownload(QNetworkAccessManager* network, const QUrl& url, PrivateDownloadFile* file,
                      qint64 signedLength, qint64 maxSize, int stallTimeoutMs,
                      QObject* parent = nullptr);
    ~InstallerDownload() override;

    // Stops the transfer; `cancelled` follows, and nothing else.
    void cancel();
    // Stops the transfer at once, reporting nothing and writing nothing more.
    void abort();
    // The SHA-256 digest of the bytes received, once finished.
    QByteArray sha256() const { return hash_.result(); }

signals:
    // After every received block: the bytes so far and the announced total.
    void progress(qint64 received, qint64 total);
    // The whole file is written when `error` is empty. `notSigned`: the server offers a file of
    // another length than the signed one.
    void finished(const QString& error, bool notSigned);
    void cancelled();

private:
    void read();
    void finish();
    void fail(const QString& why, bool notSigned = false);

    QPointer<QNetworkReply> reply_;
    PrivateDownloadFile* file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    qint64 signedLength_;
    qint64 maxSize_;
    qint64 total_ = -1;
    qint64 received_ = 0;
    QString error_;
    bool notSigned_ = false;
    bool cancelling_ = false;
};

} // namespace velmix::update
