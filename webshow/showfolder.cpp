/*
 * Writes a web show through a staging folder. checkTarget refuses anything but an absent target,
 * an empty folder or an earlier show, known by kGeneratorMeta in its page. StagingFolder makes a
 * randomly named folder beside the target, and commit() swaps it in. Until commit() succeeds, the
 * destructor deletes the staging folder. commit() moves an existing target aside first and puts it
 * back if the swap fails.
 */
#include "webshow/showfolder.h"

#include "store/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace velmix::web {

namespace {

[[noreturn]] void fail(const QString& target, const QString& why) {
    throw Error(QStringLiteral("cannot write %1: %2").arg(target, why).toStdString());
}

QString besideTarget(const QString& target, const char* suffix) {
    // One arg() for the names: a target holding "%1" stays as it is.
    const QString random =
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return QStringLiteral("%1.%2.%3")
        .arg(QFileInfo(target).absoluteFilePath(), random, QLatin1String(suffix));
}

bool renamePath(const QString& from, const QString& to) {
    // On failure, returns false with errno set by std::rename, which commit() reports.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

bool isWebShowPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The marker is in the page's head: the first few kilobytes are enough.
    return file.read(4096).contains(kGeneratorMeta);
}

void checkTarget(const QString& target, bool singleFile) {
    const QFileInfo info(target);
    // A dangling symbolic link counts as present, and the checks below refuse it.
    if (!info.exists() && !info.isSymLink())
        return;
    if (singleFile) {
        if (info.isDir() || !isWebShowPage(target))
            fail(target, QStringLiteral("it exists and is not an earlier web show page"));
        return;
    }
    if (!info.isDir() || info.isSymLink())
        fail(target, QStringLiteral("it exists and is not a folder"));
    const QDir dir(target);
    // Hidden and system entries count, so a folder holding only a hidden file is not empty.
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return;
    if (!isWebShowPage(dir.filePath(QStringLiteral("index.html"))))
        fail(target, QStringLiteral("the folder is not empty and holds no earlier web show; "
                                    "choose an empty or a new folder"));
}

StagingFolder::StagingFolder(const QString& target) : target_(target) {
    const QFileInfo info(target);
    if (!info.dir().exists())
        fail(target, QStringLiteral("the folder %1 does not exist").arg(info.absolutePath()));
    // Tries up to 16 random names. Names already taken are skipped, and a failing mkdir throws at
    // once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = besideTarget(target, "part");
        if (QFileInfo::exists(candidate))
            continue;
        if (!QDir().mkdir(candidate))
            fail(target, QStringLiteral("cannot make a folder beside it"));
        path_ = candidate;
        return;
    }
    fail(target, QStringLiteral("no free name for the folder being written beside it"));
}

StagingFolder::~StagingFolder() {
    if (!committed_ && !path_.isEmpty())
        QDir(path_).removeRecursively();
}

void StagingFolder::commit() {
    const QFileInfo info(target_);
    QString old;
    if (info.exists()) {
        // Checked again: the folder may have been filled while the export ran.
        checkTarget(target_, false);
        old = besideTarget(target_, "old");
        if (!renamePath(target_, old))
            fail(target_, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!renamePath(path_, target_)) {
        // errno is read before the restoring rename, which may change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (!old.isEmpty())
            renamePath(old, target_);
        fail(target_, why);
    }
    // From here the destructor removes nothing, since the staging folder has become the target.
    committed_ = true;
    if (!old.isEmpty())
        QDir(old).removeRecursively();
}

} // namespace velmix::web
