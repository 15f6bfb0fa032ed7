#pragma once
// Writing a disc: files are queued, copied into a staging folder of the program's own under the
// user's data folder, and written by xorriso as one ISO 9660 session with Joliet and Rock Ridge
// names (Rock Ridge keeps the run bits of programs and scripts) to a recordable drive or, when
// an image file is set as the target, into that file. The writing runs on a worker thread;
// burnDone() is delivered on the thread the burner lives on. Looking for the drive (xorriso's
// device scan, up to half a minute) can run in the background: scanForDrive().
#include <atomic>
#include <memory>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QProcess;
class QThread;

namespace velmix {

// burnDone() results.
inline constexpr int kBurnSucceeded = 0;
inline constexpr int kBurnNotStarted = -1; // a burn runs already, or nothing to write with
inline constexpr int kBurnFailed = 1;      // lastError() holds the reason (xorriso's own)
inline constexpr int kBurnCancelled = 2;

inline constexpr char kNoBurnerMessage[] = "No CD Burner was found";
inline constexpr char kDeleteWhileBurningMessage[] = "Cannot delete staging files while burning!";

// The drives `xorriso -devices` lists that this user may write to (its access field shows "w").
QStringList writableDrives(const QByteArray& devicesOutput);

// xorriso's reason for a failure: its FAILURE / SORRY / FATAL lines, else its last line.
QString xorrisoReason(const QByteArray& errorOutput);

class DiscBurner : public QObject {
    Q_OBJECT
public:
    // Looks for xorriso on the PATH; the drive is asked for on the first isEquipped().
    explicit DiscBurner(QObject* parent = nullptr);
    ~DiscBurner() override; // cancels a running burn and a scan, and waits for them

    // The xorriso program; empty when it is not installed.
    QString toolProgram() const { return tool_; }
    void setToolProgram(const QString& program);
    // An image file to write in place of a drive; empty: the drive.
    QString imageTarget() const { return imageTarget_; }
    void setImageTarget(const QString& fileName) { imageTarget_ = fileName; }
    // The drive xorriso found (asked once, waiting for the scan); empty when there is none.
    QString drive();
    // Starts asking xorriso for the drive without waiting, once; driveScanEnded() follows (at
    // once when there is no tool). Needs an event loop.
    void scanForDrive();
    // The drive once a scan has ended, never waiting: empty before, or when there is none.
    QString knownDrive() const { return drive_; }

    // xorriso is installed, and a writable drive was found or an image file is the target.
    bool isEquipped();

    // <user data folder>/disc-staging, created when first needed.
    QString stagingFolder() const { return staging_; }
    void setStagingFolder(const QString& folder) { staging_ = folder; }

    // Bytes queued plus bytes already in the staging folder, subfolders included.
    qint64 burnSize() const;
    QStringList queuedFiles() const { return queue_; }
    // Empties the queue, then the staging folder unless a burn runs (then false, lastError()).
    bool clearFiles();
    // Queues an existing file; anything else queues nothing. A file staged already under its
    // name must hold the same bytes, or the burn fails naming both (the disc's player finds
    // files by name alone); so must two queued files of one name.
    void addFile(const QString& fileName);
    // The same for a file that replaces a staged file of its name (a disc's own program and
    // autorun files, which an earlier disc's must not outlive).
    void addReplacingFile(const QString& fileName);
    // Starts the burn and returns at once; when it cannot start, burnDone(kBurnNotStarted) is
    // raised before it returns. The queue stays as it is.
    void startBurn();
    // Stops a running burn; burnDone(kBurnCancelled) follows.
    void cancel() { cancelled_ = true; }
    bool isBurning() const { return burning_; }
    QString lastError() const { return lastError_; }

signals:
    void driveScanEnded();
    void progress(int percent);
    void burnDone(int result);

private:
    void finish(int result, const QString& error);
    void scanEnded(QProcess* scan);
    void stopScan();

    QString tool_;
    QString staging_;
    QString imageTarget_;
    QString drive_;
    bool driveAsked_ = false;
    QProcess* scan_ = nullptr; // the device scan while it runs
    QStringList queue_;
    QSet<QString> replacing_;
    bool burning_ = false;
    std::atomic<bool> cancelled_ = false;
    QString lastError_;
    QThread* worker_ = nullptr;
};

} // namespace velmix
