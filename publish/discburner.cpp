#include "publish/discburner.h"

#include <filesystem>
#include <functional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <utility>

namespace velmix {

namespace {

constexpr int kDeviceScanMs = 30000;

// What one burn needs, copied for the worker thread.
struct BurnJob {
    QString tool;
    QString staging;
    QStringList files;
    QSet<QString> replacing; // files that replace a staged file of their name
    QString drive;
    QString image;
    std::atomic<bool>* cancelled = nullptr;
    std::function<void(int)> progress;
};

// Whether two files hold the same bytes (one file named twice does).
bool sameContent(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (!first.canonicalFilePath().isEmpty() &&
        first.canonicalFilePath() == second.canonicalFilePath())
        return true;
    if (!first.isFile() || !second.isFile() || first.size() != second.size())
        return false;
    QFile x(a), y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!x.atEnd()) {
        const QByteArray chunk = x.read(kChunk);
        if (chunk.isEmpty() || y.read(kChunk) != chunk)
            return false;
    }
    return true;
}

bool stagedEntryExists(const QString& path) {
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// The disc's player finds its files by name alone, so one name must stand for one content: two
// different queued files of one name, or a queued file and a different one staged under its
// name (kept from an earlier disc), are refused with a message naming both. Identical copies
// are one file; a replacing file may differ from the staged one it replaces.
QString nameClash(const BurnJob& job) {
    const QDir staging(job.staging);
    QHash<QString, QString> byName;
    for (const QString& file : job.files) {
        // A file gone since it was queued is no content (its copy says so, if it must be made).
        if (!QFileInfo(file).isFile())
            continue;
        const QString name = QFileInfo(file).fileName();
        QString other = byName.value(name);
        if (other.isEmpty()) {
            byName.insert(name, file);
            const QString staged = staging.filePath(name);
            if (job.replacing.contains(file) || !stagedEntryExists(staged))
                continue;
            other = staged;
        }
        if (!sameContent(other, file))
            return QStringLiteral("Two different files would be \"%1\" on the disc, whose player "
                                  "finds its files by name alone: \"%2\" and \"%3\"")
                .arg(name, QDir::toNativeSeparators(other), QDir::toNativeSeparators(file));
    }
    return {};
}

// Copies the queued files into the staging folder under their file names alone. A name staged
// already (by an earlier file of this burn, or kept from an earlier disc) holds the same content
// (see nameClash()), so it is kept, unless the file is one that replaces it.
bool stageFiles(const BurnJob& job, QString& error) {
    if (!QDir().mkpath(job.staging)) {
        error = QStringLiteral("Cannot create the staging folder \"%1\"").arg(job.staging);
        return false;
    }
    error = nameClash(job);
    if (!error.isEmpty())
        return false;
    const QDir staging(job.staging);
    QSet<QString> staged;
    for (const QString& file : job.files) {
        const QString name = QFileInfo(file).fileName();
        const QString target = staging.filePath(name);
        if (staged.contains(name))
            continue;
        staged.insert(name);
        if (stagedEntryExists(target)) {
            if (!job.replacing.contains(file))
                continue;
            QFile::remove(target); // a link goes, never what it points to
        }
        if (!QFile::copy(file, target)) {
            error = QStringLiteral("Cannot copy \"%1\" into the staging folder \"%2\"")
                        .arg(QDir::toNativeSeparators(file), job.staging);
            return false;
        }
    }
    return true;
}

// Runs xorriso, passing on its progress, until it ends or the burn is cancelled.
int runTool(const BurnJob& job, const QStringList& arguments, QString& error) {
    QProcess process;
    process.start(job.tool, arguments);
    if (!process.waitForStarted()) {
        error = QStringLiteral("Cannot start %1: %2").arg(job.tool, process.errorString());
        return kBurnFailed;
    }
    static const QRegularExpression done(QStringLiteral("(\\d+)(?:\\.\\d+)?% done"));
    QByteArray errors;
    while (!process.waitForFinished(100)) {
        if (*job.cancelled) {
            process.kill();
            process.waitForFinished();
            error = QStringLiteral("Writing the disc was cancelled");
            return kBurnCancelled;
        }
        const QByteArray more = process.readAllStandardError();
        errors += more;
        QRegularExpressionMatchIterator it = done.globalMatch(QString::fromUtf8(more));
        int percent = -1;
        while (it.hasNext())
            percent = it.next().captured(1).toInt();
        if (percent >= 0 && job.progress)
            job.progress(percent);
    }
    errors += process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = xorrisoReason(errors);
        if (error.isEmpty())
            error = QStringLiteral("xorriso ended with status %1").arg(process.exitCode());
        return kBurnFailed;
    }
    return kBurnSucceeded;
}

QStringList writeArguments(const QString& outputDevice, const QString& staging) {
    return {QStringLiteral("-no_rc"),
            QStringLiteral("-outdev"),
            outputDevice,
            QStringLiteral("-volid"),
            QStringLiteral("VELMIX"),
            QStringLiteral("-joliet"),
            QStringLiteral("on"),
            QStringLiteral("-rockridge"),
            QStringLiteral("on"),
            QStringLiteral("-compliance"),
            QStringLiteral("joliet_long_names"),
            QStringLiteral("-map"),
            staging,
            QStringLiteral("/"),
            QStringLiteral("-commit")};
}

// An image file is written as a fresh file beside the target and renamed over it when complete,
// so a failed or cancelled burn leaves an existing image as it was.
int writeImage(const BurnJob& job, QString& error) {
    const QString target = QFileInfo(job.image).absoluteFilePath();
    QTemporaryFile fresh(target + QStringLiteral(".XXXXXX"));
    if (!fresh.open()) {
        error = QStringLiteral("Cannot write \"%1\": %2")
                    .arg(QDir::toNativeSeparators(target), fresh.errorString());
        return kBurnFailed;
    }
    fresh.close();
    // An empty file is a blank medium to xorriso.
    const int result = runTool(
        job, writeArguments(QStringLiteral("stdio:") + fresh.fileName(), job.staging), error);
    if (result != kBurnSucceeded)
        return result;
    fresh.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(fresh.fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), failed);
    if (failed) {
        error =
            QStringLiteral("Cannot write \"%1\": %2")
                .arg(QDir::toNativeSeparators(target), QString::fromStdString(failed.message()));
        return kBurnFailed;
    }
    fresh.setAutoRemove(false);
    return kBurnSucceeded;
}

int burn(const BurnJob& job, QString& error) {
    if (!stageFiles(job, error))
        return kBurnFailed;
    if (*job.cancelled) {
        error = QStringLiteral("Writing the disc was cancelled");
        return kBurnCancelled;
    }
    if (!job.image.isEmpty())
        return writeImage(job, error);
    return runTool(job, writeArguments(job.drive, job.staging), error);
}

qint64 folderSize(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            total += it.fileInfo().size();
    }
    return total;
}

} // namespace

QStringList writableDrives(const QByteArray& devicesOutput) {
    // 0  -dev '/dev/sr0' rwrw-- :  'HL-DT-ST' 'DVDRAM GH24NSD1'
    static const QRegularExpression line(
        QStringLiteral("^\\s*\\d+\\s+-dev\\s+'([^']+)'\\s+(\\S+)\\s*:"),
        QRegularExpression::MultilineOption);
    QStringList drives;
    QRegularExpressionMatchIterator it = line.globalMatch(QString::fromUtf8(devicesOutput));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The access field is "rw" pairs: the user's read and write permission come first.
        if (match.captured(2).startsWith(QLatin1String("rw")))
            drives << match.captured(1);
    }
    return drives;
}

QString xorrisoReason(const QByteArray& errorOutput) {
    QStringList reasons;
    QString last;
    for (const QByteArray& raw : errorOutput.split('\n')) {
        const QString text = QString::fromUtf8(raw).trimmed();
        if (text.isEmpty())
            continue;
        last = text;
        if (text.contains(QLatin1String(": FAILURE :")) ||
            text.contains(QLatin1String(": SORRY :")) || text.contains(QLatin1String(": FATAL :")))
            reasons << text;
    }
    return reasons.isEmpty() ? last : reasons.join(QLatin1Char('\n'));
}

DiscBurner::DiscBurner(QObject* parent)
    : QObject(parent), tool_(QStandardPaths::findExecutable(QStringLiteral("xorriso"))),
      staging_(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/disc-staging")) {
}

DiscBurner::~DiscBurner() {
    stopScan();
    if (worker_) {
        cancelled_ = true;
        worker_->wait();
        delete worker_;
    }
}

void DiscBurner::setToolProgram(const QString& program) {
    stopScan();
    tool_ = program;
    driveAsked_ = false;
    drive_.clear();
}

void DiscBurner::scanForDrive() {
    if (driveAsked_ || scan_)
        return;
    if (tool_.isEmpty()) {
        driveAsked_ = true;
        emit driveScanEnded();
        return;
    }
    auto* scan = new QProcess(this);
    scan_ = scan;
    scan->setProcessChannelMode(QProcess::MergedChannels);
    connect(scan, &QProcess::finished, this, [this, scan] { scanEnded(scan); });
    connect(scan, &QProcess::errorOccurred, this, [this, scan](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            scanEnded(scan);
    });
    // A scan that hangs is given up; its finished() ends it without a drive.
    QTimer::singleShot(kDeviceScanMs, scan, [scan] { scan->kill(); });
    scan->start(tool_, {QStringLiteral("-no_rc"), QStringLiteral("-devices")});
}

void DiscBurner::scanEnded(QProcess* scan) {
    if (scan != scan_)
        return;
    scan_ = nullptr;
    driveAsked_ = true;
    if (scan->exitStatus() == QProcess::NormalExit && scan->error() != QProcess::FailedToStart)
        drive_ = writableDrives(scan->readAll()).value(0);
    scan->deleteLater();
    emit driveScanEnded();
}

void DiscBurner::stopScan() {
    if (!scan_)
        return;
    QProcess* scan = std::exchange(scan_, nullptr);
    scan->disconnect(this);
    scan->kill();
    scan->waitForFinished();
    delete scan;
}

QString DiscBurner::drive() {
    scanForDrive();
    if (QProcess* scan = scan_) {
        // Its finished() ends the scan inside the wait.
        if (!scan->waitForFinished(kDeviceScanMs)) {
            scan->kill();
            scan->waitForFinished();
        }
        if (scan_ == scan)
            scanEnded(scan); // it never started
    }
    return drive_;
}

bool DiscBurner::isEquipped() {
    return !tool_.isEmpty() && (!imageTarget_.isEmpty() || !drive().isEmpty());
}

qint64 DiscBurner::burnSize() const {
    qint64 total = 0;
    for (const QString& file : queue_)
        total += QFileInfo(file).size();
    if (!staging_.isEmpty())
        total += folderSize(staging_);
    return total;
}

bool DiscBurner::clearFiles() {
    queue_.clear();
    replacing_.clear();
    if (burning_) {
        lastError_ = QString::fromLatin1(kDeleteWhileBurningMessage);
        return false;
    }
    if (staging_.isEmpty())
        return true;
    int failures = 0;
    // Only the staging folder's own entries; a link is removed, never followed.
    QDirIterator it(staging_,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.filePath()).removeRecursively()
                                 : QFile::remove(entry.filePath());
        if (!removed)
            ++failures;
    }
    if (failures > 0) {
        lastError_ = QStringLiteral("Could not delete %1 files/folders in burn area").arg(failures);
        return false;
    }
    return true;
}

void DiscBurner::addFile(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.isFile())
        queue_ << info.absoluteFilePath();
}

void DiscBurner::addReplacingFile(const QString& fileName) {
    addFile(fileName);
    replacing_.insert(QFileInfo(fileName).absoluteFilePath());
}

void DiscBurner::startBurn() {
    if (burning_) {
        lastError_ = QStringLiteral("A disc is being written already");
        emit burnDone(kBurnNotStarted);
        return;
    }
    if (!isEquipped()) {
        lastError_ = QString::fromLatin1(kNoBurnerMessage);
        emit burnDone(kBurnNotStarted);
        return;
    }
    burning_ = true;
    cancelled_ = false;
    auto job = std::make_shared<BurnJob>();
    job->tool = tool_;
    job->staging = staging_;
    job->files = queue_;
    job->replacing = replacing_;
    job->drive = drive_;
    job->image = imageTarget_;
    job->cancelled = &cancelled_;
    job->progress = [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
    };
    worker_ = QThread::create([this, job] {
        QString error;
        const int result = burn(*job, error);
        QMetaObject::invokeMethod(
            this, [this, result, error] { finish(result, error); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void DiscBurner::finish(int result, const QString& error) {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    if (result != kBurnSucceeded)
        lastError_ = error;
    burning_ = false;
    emit burnDone(result);
}

} // namespace velmix
