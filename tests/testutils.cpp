#include "testutils.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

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
    while (spy.count() < count && timer.elapsed() < timeoutMs)
        spy.wait(qMax<qint64>(1, timeoutMs - timer.elapsed()));
    return spy.count() >= count;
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

namespace {

// Calls `visit` with the two values of every colour channel of two images of equal size.
template <typename Visit> void forEachChannelPair(const QImage& a, const QImage& b, Visit visit) {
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
    return double(sum) / (qint64(a.width()) * a.height() * 4);
}

} // namespace velmix::test
