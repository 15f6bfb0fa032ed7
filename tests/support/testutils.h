#pragma once
#include <functional>
#include <optional>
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

// Runs the event loop until everything posted before the call (queued calls, zero timers,
// deferred deletes) has been handled: where a test checks that something did NOT happen, this
// is the point by which it would have. Returns false if the loop did not get there in time.
bool flushEvents(int timeoutMs = 5000);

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
// Mean difference of the colour channels over the whole picture; -1 if sizes differ.
double meanChannelDifference(const QImage& a, const QImage& b);

// A folder whose files may be written but in which no file may be created: what a user meets
// in someone else's shared folder, or with a file handed over with write rights.
class FolderWithoutCreateRights {
public:
    FolderWithoutCreateRights();
    ~FolderWithoutCreateRights();
    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString filePath(const QString& name) const;
    // Puts a file into the folder, writable by the user `run` acts as.
    void addFile(const QString& name, const QByteArray& bytes);
    // Runs `work` as a user who may write the folder's files but create none in it: this process
    // with the folder made read-only, or, when it runs as root (who writes anywhere), a child
    // process that has given up root for the user "nobody". `work` returns an error text, empty
    // for success. Returns that text, or nothing with `skipReason` set when no such user can be
    // had here.
    std::optional<QString> run(const std::function<QString()>& work, QString* skipReason);

private:
    QTemporaryDir base_;
    QString path_;
};

} // namespace velmix::test
