/*
 * Keeps the per-user folders where downloaded installers wait to run. makeInstallerFolder checks
 * or makes the root, then creates a random 0700 subfolder with mkdtemp. A FolderInUse holds a
 * shared flock on one subfolder. removeLeftoverInstallerFolders deletes each subfolder on which an
 * exclusive non-blocking lock succeeds, so folders still held are kept.
 */
#include "update/localfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix::update {
namespace {

bool fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

// Makes each missing folder of `path` with mode 0700, then checks the last one is a plain folder
// of this user that nobody else may write.
bool makeOwnFolder(const QString& path, QString* why) {
    QString made;
    // Rebuilds the path one component at a time, so /home/u/.cache/velmix/installers tries /home,
    // then /home/u and so on. Folders that already exist give EEXIST and are passed over.
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return fail(why, QStringLiteral("cannot make the folder \"%1\": %2")
                                 .arg(made, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat st;
    // lstat does not follow links, so a link in the final place fails S_ISDIR and is refused.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return fail(why, QStringLiteral("\"%1\" is not a folder of this user's alone").arg(path));
    return true;
}

} // namespace

QString defaultInstallerFolders() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/velmix/installers");
}

QString makeInstallerFolder(const QString& installerFolders, QString* why) {
    const QString root = QDir(installerFolders).absolutePath();
    if (!makeOwnFolder(root, why))
        return {};
    QByteArray folder = QFile::encodeName(root) + "/XXXXXX";
    // mkdtemp replaces the six X characters with random ones and never reuses an existing folder.
    if (!::mkdtemp(folder.data())) { // mode 0700
        fail(why, QStringLiteral("cannot make a folder in \"%1\": %2")
                      .arg(root, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    return QFile::decodeName(folder);
}

FolderInUse::FolderInUse(const QString& folder)
    : fd_(::open(QFile::encodeName(folder).constData(),
                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    // When the open fails, fd_ stays -1 and the folder is not marked.
    if (fd_ >= 0)
        ::flock(fd_, LOCK_SH);
}

FolderInUse& FolderInUse::operator=(FolderInUse&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderInUse::~FolderInUse() {
    if (fd_ >= 0)
        ::close(fd_);
}

void removeLeftoverInstallerFolders(const QString& installerFolders) {
    QDirIterator entries(installerFolders,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isDir() || entry.isSymLink()) {
            QFile::remove(entry.filePath());
            continue;
        }
        const int fd = ::open(QFile::encodeName(entry.filePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The exclusive lock fails at once while any FolderInUse holds its shared lock, so that
        // folder is skipped. O_NOFOLLOW makes a link put there meanwhile fail to open.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) // not in use
            QDir(entry.filePath()).removeRecursively();     // removes links inside, never follows
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace velmix::update
