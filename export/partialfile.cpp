#include "export/partialfile.h"

#include "store/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace velmix::video {

namespace {

[[noreturn]] void fail(const QString& target, const QString& why) {
    throw Error(QStringLiteral("cannot write %1: %2").arg(target, why).toStdString());
}

} // namespace

PartialFile::PartialFile(const QString& target) : target_(target) {
    const QFileInfo info(target);
    if (info.isDir())
        fail(target, QStringLiteral("it is a folder"));
    if (!info.dir().exists())
        fail(target, QStringLiteral("the folder %1 does not exist").arg(info.absolutePath()));
    // Made new, never an existing file or link followed.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate =
            QStringLiteral("%1.%2.part")
                .arg(info.absoluteFilePath())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            path_ = candidate;
            return;
        }
        if (QFileInfo::exists(candidate))
            continue;
        fail(target, file.errorString());
    }
    fail(target, QStringLiteral("no free name for the file being written beside it"));
}

PartialFile::~PartialFile() {
    if (!committed_ && !path_.isEmpty())
        QFile::remove(path_);
}

void PartialFile::commit() {
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) !=
        0)
        fail(target_, QString::fromLocal8Bit(std::strerror(errno)));
    committed_ = true;
}

} // namespace velmix::video
