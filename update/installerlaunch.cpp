/*
 * Makes a downloaded installer executable for its owner only and starts it detached, from its own
 * folder. When either step fails, it explains why.
 */
#include "update/installerlaunch.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace velmix::update {

bool launchInstaller(const QString& path, const QString& parameters, QString* why) {
    // Downloaded files are not executable; the installer is the owner's to run, nobody else's.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        if (why)
            *why = QStringLiteral("cannot make \"%1\" executable").arg(path);
        return false;
    }
    QProcess process;
    process.setProgram(QFileInfo(path).absoluteFilePath());
    // "--quiet --dir \"My Apps\"" becomes three arguments: --quiet, --dir and My Apps.
    process.setArguments(QProcess::splitCommand(parameters));
    process.setWorkingDirectory(QFileInfo(path).absolutePath());
    if (!process.startDetached()) {
        if (why)
            *why = QStringLiteral("cannot start \"%1\": %2").arg(path, process.errorString());
        return false;
    }
    return true;
}

} // namespace velmix::update
