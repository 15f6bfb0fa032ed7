/*
 * Creates a download under a random hidden name, writes to it, and later gives it a visible name
 * or removes it. It holds descriptors for both the folder and the file, so linking, naming and
 * unlinking all act on the same folder through openat-style calls. publish syncs the data and
 * links the held file under the first free numbered name, then drops the temporary name. discard
 * unlinks the temporary name only while it still refers to the held file.
 */
#include "update/privatedownloadfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix::update {
namespace {

// How many numbered names are tried before giving up.
constexpr int kMaxNumber = 99;

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

} // namespace

QString numberedName(const QString& name, int number) {
    // Number 1 is the name itself. Later numbers go before the last dot: "archive.tar.gz" with 3
    // gives "archive.tar (3).gz". ".config", whose dot is at index 0, gives ".config (3)".
    if (number <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype at = dot > 0 ? dot : name.size();
    return name.left(at) + QStringLiteral(" (%1)").arg(number) + name.mid(at);
}

PrivateDownloadFile::~PrivateDownloadFile() {
    discard();
}

bool PrivateDownloadFile::create(const QString& folder, QString* why) {
    discard();
    folder_ = QDir(folder).absolutePath();
    folderFd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return fail(
            why,
            QStringLiteral("cannot open the folder \"%1\": %2").arg(folder_, errnoText(errno)));
    for (int attempt = 0; attempt < 16; ++attempt) {
        const quint64 random = QRandomGenerator::system()->generate64();
        // 64 random bits are written as 16 zero-padded hexadecimal digits. O_EXCL turns a name
        // collision into EEXIST, which is retried up to 16 times; any other error stops the loop.
        name_ = QStringLiteral(".velmix-download-%1").arg(random, 16, 16, QLatin1Char('0'));
        fd_ = ::openat(folderFd_, QFile::encodeName(name_).constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            path_ = QDir(folder_).filePath(name_);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    // errno is saved before close, whose system calls may change it.
    const int error = errno;
    close();
    return fail(why,
                QStringLiteral("cannot make a file in \"%1\": %2").arg(folder_, errnoText(error)));
}

bool PrivateDownloadFile::write(const char* data, qint64 size, QString* why) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size_t(size));
        // write may store only part of the buffer or be interrupted, so the loop resumes where it
        // stopped. A zero-byte write is reported as a full device.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(why, QStringLiteral("cannot write \"%1\": %2")
                                 .arg(path_, errnoText(written < 0 ? errno : ENOSPC)));
        data += written;
        size -= written;
    }
    return true;
}

bool PrivateDownloadFile::linkAs(const QString& name) {
    const QByteArray target = QFile::encodeName(name);
    // The file held open is linked, not whatever now carries its temporary name; a link never
    // replaces an existing name, nor follows a link of that name.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    // With AT_SYMLINK_FOLLOW, linking /proc/self/fd/N links the inode behind the descriptor, so a
    // file put under the temporary name meanwhile is not the one published.
    if (::linkat(AT_FDCWD, self.constData(), folderFd_, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const QByteArray temporary = QFile::encodeName(name_);
    if (errno == ENOENT) // no /proc here
        return ::linkat(folderFd_, temporary.constData(), folderFd_, target.constData(), 0) == 0;
    // A file system without hard links: rename, again never over an existing name.
    return ::renameat2(folderFd_, temporary.constData(), folderFd_, target.constData(),
                       RENAME_NOREPLACE) == 0;
}

QString PrivateDownloadFile::publish(const QString& name, QString* why) {
    if (fd_ < 0) {
        fail(why, QStringLiteral("nothing was downloaded"));
        return {};
    }
    // Syncing first means the file under its real name holds every written byte.
    if (::fsync(fd_) != 0) {
        fail(why, QStringLiteral("cannot write \"%1\": %2").arg(path_, errnoText(errno)));
        return {};
    }
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString candidate = numberedName(name, number);
        if (linkAs(candidate)) {
            // Both names now share one inode, so discard removes only the temporary name and
            // closes both descriptors.
            discard(); // the temporary name; the file lives on under its new one
            return QDir(folder_).filePath(candidate);
        }
        // Only a taken name moves on to the next number; linkAs leaves errno as set by its last
        // call.
        if (errno != EEXIST) {
            fail(why, QStringLiteral("cannot name \"%1\": %2")
                          .arg(QDir(folder_).filePath(candidate), errnoText(errno)));
            return {};
        }
    }
    fail(why, QStringLiteral("\"%1\" and %2 numbered names beside it are taken")
                  .arg(QDir(folder_).filePath(name))
                  .arg(kMaxNumber - 1));
    return {};
}

void PrivateDownloadFile::discard() {
    if (fd_ >= 0) {
        struct stat held, named;
        const QByteArray temporary = QFile::encodeName(name_);
        if (::fstat(fd_, &held) == 0 &&
            ::fstatat(folderFd_, temporary.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::unlinkat(folderFd_, temporary.constData(), 0);
    }
    close();
}

void PrivateDownloadFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
    fd_ = folderFd_ = -1;
    path_.clear();
}

} // namespace velmix::update
