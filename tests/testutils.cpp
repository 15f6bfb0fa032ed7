/*
 * Helpers shared by the tests: build-time paths, waits that keep the Qt event loop running, a
 * launcher for built programs that captures their output, and an image comparison. The waits
 * process events while polling, so queued signals and timers in the code under test can still
 * fire.
 */
#include "testutils.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace velmix::test {

QString dataDir() {
    // Each path is a string macro supplied when the tests are compiled.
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
        // qWait processes events for 5 ms between checks; a condition that is already true returns
        // at once, even with a zero timeout.
        QTest::qWait(5);
    }
    return true;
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
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // After the kill, waiting again lets the process end, so the output it wrote so far can be
        // read.
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), process.readAllStandardError(),
                clock.elapsed()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError(), clock.elapsed()};
}

ProgramRun runCli(const QStringList& args) {
    return runProgram(binDir() + "/velmix-cli", args);
}

int maxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    // ARGB32 makes every pixel four bytes, so the inner loop compares each channel byte, alpha
    // included, over exactly width × 4 bytes per row.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const uchar*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const uchar*>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

} // namespace velmix::test
