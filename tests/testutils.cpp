#include "testutils.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QElapsedTimer>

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

int maxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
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
