#include "export/partialfile.h"

#include "store/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix::video {

namespace {

constexpr time_t kLeftoverAge = 24 * 60 * 60;

[[noreturn]] void fail(const QString& target, const QString& why) {
    throw Error(QStringLiteral("cannot write %1: %2").arg(target, why).toStdString());
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Whether a partial file is an export's that has ended without removing it.
bool isLeftover(int folder, const char* name, bool sameTarget) {
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // A running export holds the lock; it goes with the process, however the process ended.
    const bool dead = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                      flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return dead && (sameTarget || std::time(nullptr) - st.st_mtime > kLeftoverAge);
}

} // namespace

int removeLeftovers(int folder, const QByteArray& targetName) {
    const int listed = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!dir) {
        // A folder that cannot be listed (one we may write but not read) keeps what it has.
        if (listed >= 0)
            close(listed);
        return 0;
    }
    static const QRegularExpression partName(QStringLiteral("^(.+)\\.[0-9a-f]{8}\\.part$"));
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const QRegularExpressionMatch m = partName.match(QFile::decodeName(entry->d_name));
        if (!m.hasMatch())
            continue;
        const bool sameTarget = QFile::encodeName(m.captured(1)) == targetName;
        if (isLeftover(folder, entry->d_name, sameTarget) &&
            unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

PartialFile::PartialFile(const QString& target) : target_(target) {
    const QFileInfo info(target);
    if (info.isDir())
        fail(target, QStringLiteral("it is a folder"));
    const QByteArray folderPath = QFile::encodeName(info.absolutePath());
    folder_ = open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 && errno == EACCES) // a folder we may write in but not list
        folder_ = open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        fail(target, errno == ENOENT || errno == ENOTDIR
                         ? QStringLiteral("the folder %1 does not exist").arg(info.absolutePath())
                         : systemError(errno));
    targetName_ = QFile::encodeName(info.fileName());
    removeLeftovers(folder_, targetName_);

    // Made new, never an existing file or link followed.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString hex = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                     QLatin1Char('0'));
        const QByteArray name = targetName_ + '.' + hex.toLatin1() + ".part";
        fd_ = openat(folder_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
        if (fd_ >= 0) {
            name_ = name;
            path_ = info.absoluteFilePath() + QLatin1Char('.') + hex + QStringLiteral(".part");
            // Marks it as being written, for removeLeftovers in other processes.
            flock(fd_, LOCK_EX | LOCK_NB);
            return;
        }
        if (errno != EEXIST) {
            const int code = errno;
            close(folder_);
            fail(target, systemError(code));
        }
    }
    close(folder_);
    fail(target, QStringLiteral("no free name for the file being written beside it"));
}

PartialFile::~PartialFile() {
    if (fd_ >= 0) {
        if (!committed_)
            unlinkat(folder_, name_.constData(), 0);
        close(fd_);
    }
    if (folder_ >= 0)
        close(folder_);
}

void PartialFile::commit() {
    // On the disk before it takes the target's name: after a power cut the target is either the
    // older file or the whole new one, never a file of the right name and missing data.
    if (fdatasync(fd_) != 0)
        fail(target_, systemError(errno));
    // renameat() replaces the target in one step; QFile::rename would refuse an existing one.
    if (renameat(folder_, name_.constData(), folder_, targetName_.constData()) != 0)
        fail(target_, systemError(errno));
    committed_ = true;
    // The new name itself is on the disk too; a folder that cannot be flushed is no failure.
    fsync(folder_);
}

} // namespace velmix::video
