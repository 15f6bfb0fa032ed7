#include "store/programfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmix {

namespace {

// Read once and then removed from the environment, so that programs this one starts (the
// start-up exchange's copy, a lean show program) do not take this file for their own.
QString launcherProgramFile() {
    static const QString file = [] {
        const QString named = qEnvironmentVariable(kShowProgramVariable);
        qunsetenv(kShowProgramVariable);
        return named.isEmpty() ? QString() : QFileInfo(named).absoluteFilePath();
    }();
    return file;
}

} // namespace

QString programFile() {
    const QString named = launcherProgramFile();
    if (!named.isEmpty())
        return named;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString programFolder() {
    return QFileInfo(programFile()).absolutePath();
}

} // namespace velmix
