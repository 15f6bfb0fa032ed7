#include "publish/startupstep.h"
#include "store/programfile.h"

#include "publish/attachments.h"
#include "store/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace velmix {

namespace {

QString launchDirectory;

// Deletes the file, clearing its read-only state and waiting between attempts while it is
// held (its program still running). Ends when the file is gone or the limit has passed: a file
// that can never be deleted must not keep the program from starting forever.
bool deleteWhenFree(const QString& fileName, int waitLimitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::remove(fileName) && QFileInfo::exists(fileName)) {
        if (waited.elapsed() >= waitLimitMs)
            return false;
        const QFileDevice::Permissions permissions = QFile::permissions(fileName);
        if (!(permissions & QFileDevice::WriteOwner))
            QFile::setPermissions(fileName, permissions | QFileDevice::WriteOwner);
        delayProcessingEvents(10);
    }
    return true;
}

// Writes the bytes over the file once it can be replaced, that is once the program running
// from it has ended. The old file is replaced in one step rather than deleted first, so a write
// that fails (disk full) cannot leave the user without either program.
void replaceWhenFree(const QString& fileName, const QByteArray& bytes, int waitLimitMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            writeFileBytes(bytes, fileName);
            return;
        } catch (const Error&) {
            if (waited.elapsed() >= waitLimitMs)
                throw;
        }
        const QFileDevice::Permissions permissions = QFile::permissions(fileName);
        if (QFileInfo::exists(fileName) && !(permissions & QFileDevice::WriteOwner))
            QFile::setPermissions(fileName, permissions | QFileDevice::WriteOwner);
        delayProcessingEvents(10);
    }
}

// The exchange's copy under the names it has in the folder: it is recognised in any letter case,
// so on a file system that tells cases apart it must be deleted under its own spelling.
QStringList exchangeCopies(const QDir& folder) {
    QStringList copies;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.toUpper() == QLatin1String(kExchangeCopyNameUpper))
            copies << folder.absoluteFilePath(name);
    return copies;
}

// The file the copy may replace: a plain name in its own folder, given alone or as a path into
// that folder (the old program names itself by its full path). Empty for anything that would
// reach another folder, so an argument can never make the copy write its bytes elsewhere.
QString exchangeTarget(const QDir& folder, const QString& argument) {
    const QFileInfo named(argument);
    const QString name = named.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    if (argument != name &&
        (!named.isAbsolute() || QDir(named.path()).canonicalPath() != folder.canonicalPath()))
        return {};
    return folder.absoluteFilePath(name);
}

bool launchDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

} // namespace

StartupEnvironment currentStartupEnvironment() {
    StartupEnvironment environment;
    environment.programFile = programFile();
    environment.arguments = QCoreApplication::arguments().mid(1);
    return environment;
}

QString startDirectory() {
    return launchDirectory.isEmpty() ? QDir::currentPath() : launchDirectory;
}

StartupOutcome runStartupStep(const StartupEnvironment& environment) {
    const QFileInfo program(environment.programFile);
    const QDir folder = program.absoluteDir();
    if (launchDirectory.isEmpty())
        launchDirectory = QDir::currentPath();
    QDir::setCurrent(folder.absolutePath());

    const QString first = environment.arguments.value(0);
    if (first == QLatin1String(kDeleteTempArgument)) {
        for (const QString& copy : exchangeCopies(folder))
            deleteWhenFree(copy, environment.waitLimitMs);
    }

    // Without an argument the copy has nothing to replace: it starts like any program.
    if (program.fileName().toUpper() != QLatin1String(kExchangeCopyNameUpper) || first.isEmpty())
        return StartupOutcome::Continue;

    const QString original = exchangeTarget(folder, first);
    if (original.isEmpty()) {
        qWarning("refusing to replace \"%s\": the copy replaces only a file in its own folder",
                 qPrintable(first));
        return StartupOutcome::Quit;
    }
    try {
        readOwnProgram(program.absoluteFilePath());
        replaceWhenFree(original, ownProgramBytes(), environment.waitLimitMs);
    } catch (const Error& e) {
        // Still held or not writable: the old program stays as it was.
        qWarning("%s", e.what());
        return StartupOutcome::Quit;
    }
    // The copy's bytes are a program: the rewritten file must be executable.
    QFile::setPermissions(original, QFile::permissions(program.absoluteFilePath()));
    const auto launch = environment.launch ? environment.launch : launchDetached;
    launch(original, {QString::fromLatin1(kDeleteTempArgument)});
    return StartupOutcome::Quit;
}

} // namespace velmix
