#pragma once
// The start-up step every program of the suite runs before its first window. It makes the
// program's folder the current directory and takes either role in the exchange by which a
// program replaces its own file (which cannot be written while it runs):
//   1. the old program writes its new image as "temp0a0.exe" beside itself, starts it with its
//      own full path as the only argument, and ends;
//   2. the copy (running as "TEMP0A0.EXE", letter case aside) waits until that path can be
//      deleted, that is until the old program has ended, writes its own bytes there and starts
//      the result with the argument "deltemp", then ends; it writes only a file in its own
//      folder, named alone or by a path into that folder, and refuses any other argument;
//   3. the restarted program sees "deltemp", waits until the copy can be deleted and deletes it.
#include <functional>
#include <QString>
#include <QStringList>

namespace velmix {

inline constexpr char kDeleteTempArgument[] = "deltemp";
inline constexpr char kExchangeCopyName[] = "temp0a0.exe";
inline constexpr char kExchangeCopyNameUpper[] = "TEMP0A0.EXE";

struct StartupEnvironment {
    QString programFile;   // the running program's file, absolute
    QStringList arguments; // the command-line arguments after the program's name
    // Starts a program detached; true when it started.
    std::function<bool(const QString& program, const QStringList& arguments)> launch;
    // How long each waiting loop keeps trying a file that exists but cannot be deleted.
    int waitLimitMs = 60000;
};

enum class StartupOutcome {
    Continue, // go on with the normal start
    Quit,     // this process was the exchange's copy: end without showing a window
};

// The environment of the running program (QCoreApplication must exist).
StartupEnvironment currentStartupEnvironment();

StartupOutcome runStartupStep(const StartupEnvironment& environment);
inline StartupOutcome runStartupStep() {
    return runStartupStep(currentStartupEnvironment());
}

// The current directory as it was before the start-up step made the program's folder current;
// relative command-line paths are resolved against it.
QString startDirectory();

} // namespace velmix
