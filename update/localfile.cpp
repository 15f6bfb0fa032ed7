#include "update/localfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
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
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return fail(why, QStringLiteral("cannot make the folder \"%1\": %2")
                                 .arg(made, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat st;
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
    if (!::mkdtemp(folder.data())) { // mode 0700
        fail(why, QStringLiteral("cannot make a folder in \"%1\": %2")
                      .arg(root, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    return QFile::decodeName(folder);
}

void removeLeftoverInstallerFolders(const QString& installerFolders) {
    QDirIterator entries(installerFolders,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively(); // removes links inside, never follows
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace velmix::update
