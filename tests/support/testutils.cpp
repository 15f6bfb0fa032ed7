/*
 * General helpers for the tests: build-time folders, waits that keep the event loop running until
 * a timeout, program runs with their output collected, and channel-by-channel image comparisons.
 * FolderWithoutCreateRights runs work in a folder where the process may not create files. For
 * root, whom permissions do not stop, that work runs in a forked child that becomes the user
 * nobody and reports back through a pipe.
 */
#include "testutils.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmix::test {

QString dataDir() {
    return QStringLiteral(VELMIX_TEST_DATA_DIR);
}
QString sampleProject() {
    return QStringLiteral(VELMIX_SAMPLE_PROJECT);
}
QString binDir() {
    return QStringLiteral(VELMIX_BIN_DIR);
}

bool waitForSignal(QSignalSpy& spy, int timeoutMs, int count) {
    QElapsedTimer timer;
    timer.start();
    // spy.wait() returns at the first new signal, so the loop repeats until `count` signals have
    // arrived, each time waiting only for the time left and never less than 1 ms.
    while (spy.count() < count && timer.elapsed() < timeoutMs)
        spy.wait(qMax<qint64>(1, timeoutMs - timer.elapsed()));
    return spy.count() >= count;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

bool flushEvents(int timeoutMs) {
    auto reached = std::make_shared<bool>(false); // outlives a wait that gives up
    // The queued call runs only after the events already posted, so reaching it means those events
    // were handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return waitFor([reached] { return *reached; }, timeoutMs);
}

QProcessEnvironment programEnvironment() {
    // The test main has already given this process a private HOME; children inherit it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

ProgramRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    // A program that times out is killed and reported with exit code -1, together with whatever it
    // wrote until then.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), process.readAllStandardError(),
                clock.elapsed()};
    }
    // -2 marks a crash, so it can never be confused with a real exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError(), clock.elapsed()};
}

ProgramRun runCli(const QStringList& args) {
    return runProgram(binDir() + "/velmix-cli", args);
}

namespace {

// Calls `visit` with the two values of every colour channel of two images of equal size.
template <typename Visit> void forEachChannelPair(const QImage& a, const QImage& b, Visit visit) {
    // Both images are converted to one 4-byte layout, so each pixel yields four channel values,
    // alpha included.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const uchar*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const uchar*>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i)
            visit(int(p[i]), int(q[i]));
    }
}

} // namespace

int maxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    forEachChannelPair(a, b, [&](int p, int q) { worst = std::max(worst, std::abs(p - q)); });
    return worst;
}

double meanChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return -1;
    qint64 sum = 0;
    forEachChannelPair(a, b, [&](int p, int q) { sum += std::abs(p - q); });
    // Divides by every channel of every pixel: two 2x1 images that differ by 10 in one channel
    // give 10 / 8 = 1.25. Null images return -1 above, which also keeps this from dividing by
    // zero.
    return double(sum) / (qint64(a.width()) * a.height() * 4);
}

namespace {

constexpr uid_t kNobody = 65534;

// Whether this process may create a file in the folder (tried, then undone).
bool canCreateIn(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + "/.probe");
    // O_EXCL makes the open fail rather than reuse an existing file, so success means a new file
    // was created.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

// Writes the whole text to the pipe (a child's report to its parent).
void report(int fd, const QByteArray& text) {
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        // Stops at the first failed write, and the parent then gets a shorter text.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

FolderWithoutCreateRights::FolderWithoutCreateRights() {
    if (!base_.isValid())
        return;
    // The restricted user must be able to reach the folder: only its own rights are taken away.
    QFile::setPermissions(base_.path(), QFileDevice::Permissions(0x7755));
    path_ = base_.filePath("shared");
    // A failed mkdir leaves path_ empty.
    if (!QDir().mkdir(path_))
        path_.clear();
}

FolderWithoutCreateRights::~FolderWithoutCreateRights() {
    // Write rights come back so that the temporary folder can be removed with its contents.
    if (isValid())
        QFile::setPermissions(path_, QFileDevice::Permissions(0x7755));
}

QString FolderWithoutCreateRights::filePath(const QString& name) const {
    return path_ + '/' + name;
}

void FolderWithoutCreateRights::addFile(const QString& name, const QByteArray& bytes) {
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(file.fileName()));
    file.close();
    // As root, each file becomes the user nobody's, the user that the root branch of run() works
    // as, while the folder itself stays root's.
    if (::geteuid() == 0 &&
        ::chown(QFile::encodeName(file.fileName()).constData(), kNobody, kNobody) != 0)
        qFatal("cannot hand test file %s over", qPrintable(file.fileName()));
}

std::optional<QString> FolderWithoutCreateRights::run(const std::function<QString()>& work,
                                                      QString* skipReason) {
    if (!isValid()) {
        *skipReason = "no temporary folder";
        return std::nullopt;
    }
    if (::geteuid() != 0) {
        // The folder is made read-only for the time of the work, and its rights are restored
        // whatever the outcome.
        QFile::setPermissions(path_, QFileDevice::Permissions(0x5555));
        std::optional<QString> result;
        // Some users can create files despite the missing rights; then the check would prove
        // nothing, so it is skipped.
        if (canCreateIn(path_)) {
            *skipReason = "this user may create files in a read-only folder";
        } else {
            try {
                result = work();
            } catch (const std::exception& e) {
                // A thrown exception's message becomes the result, just as any error text that
                // work() returns does; an empty result means success.
                result = QString::fromUtf8(e.what());
            }
        }
        QFile::setPermissions(path_, QFileDevice::Permissions(0x7755));
        return result;
    }

    // Root: the folder stays root's own; a child gives up root and does the work.
    int fds[2];
    if (::pipe(fds) != 0) {
        *skipReason = "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        *skipReason = "cannot fork";
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The supplementary groups go first and the user id last, since after setuid the child
        // could no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            // Exit code 2 is reserved for reasons to skip; the parent passes the piped text on as
            // skipReason.
            report(fds[1], "cannot give up root for the user nobody");
            ::_exit(2);
        }
        if (canCreateIn(path_)) {
            report(fds[1], "the user nobody may create files in the folder");
            ::_exit(2);
        }
        QString error;
        try {
            error = work();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        report(fds[1], error.toUtf8());
        ::_exit(error.isEmpty() ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray text;
    char buffer[4096];
    // Reads until end of file, which comes when the child exits and its write end closes;
    // interrupted reads are retried.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        *skipReason = QString::fromUtf8(text);
        return std::nullopt;
    }
    // A crash leaves no exit status. Otherwise the child's text is the result, empty on success.
    if (!WIFEXITED(status))
        return QStringLiteral("the child doing the work crashed");
    return QString::fromUtf8(text);
}

} // namespace velmix::test
