/*
 * Extrapolates the remaining export time from the average rate so far, and words it for a progress
 * display.
 */
#include "export/timeleft.h"

#include <cmath>

namespace velmix::video {

qint64 msLeft(qint64 elapsedMs, qint64 done, qint64 total) {
    if (elapsedMs < 1000 || done <= 0 || total <= 0)
        return -1;
    if (done >= total)
        return 0;
    // Time per unit times units left: 4000 ms for 100 of 400 gives 4000 × 300 / 100 = 12000 ms.
    return qint64(std::llround(double(elapsedMs) * double(total - done) / double(done)));
}

QString timeLeftText(qint64 ms) {
    if (ms < 0)
        return QStringLiteral("estimating time left");
    if (ms < 1000)
        return QStringLiteral("less than a second left");
    // Rounds up to whole seconds, so 1001 ms reads as 2 s.
    const qint64 s = (ms + 999) / 1000;
    if (s < 60)
        return QStringLiteral("about %1 s left").arg(s);
    if (s < 3600)
        return QStringLiteral("about %1 min %2 s left").arg(s / 60).arg(s % 60);
    return QStringLiteral("about %1 h %2 min left").arg(s / 3600).arg((s % 3600) / 60);
}

} // namespace velmix::video
