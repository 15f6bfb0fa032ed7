#pragma once
#include <functional>
#include <QImage>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmix::test {

// Folder of the checked-in sample project and fixtures.
QString dataDir();
// The sample show's project file, made by the build with full paths to data/sample.
QString sampleProject();
// Folder holding the built programs (velmix-cli, standalone, ...).
QString binDir();

// Waits until the spy has seen at least `count` signals, or the timeout passes.
bool waitForSignal(QSignalSpy& spy, int timeoutMs = 5000, int count = 1);

// Runs the event loop until `condition` holds or `timeoutMs` has passed; returns whether it
// holds. The condition is checked every few milliseconds.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// Headless, with the private HOME the test main sets up, so a program under test never writes into
// the user's own documents or settings.
QProcessEnvironment programEnvironment();

struct ProgramRun {
    int status; // exit code; -1 when it did not end in time (it is killed), -2 when it crashed
    QByteArray out, err;
    qint64 ms;
};
ProgramRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = programEnvironment(), int timeoutMs = 60000);
// velmix-cli from the build.
ProgramRun runCli(const QStringList& args);

// Largest difference of any colour channel between two images of equal size; -1 if sizes differ.
int maxChannelDifference(const QImage& a, const QImage& b);

} // namespace velmix::test
