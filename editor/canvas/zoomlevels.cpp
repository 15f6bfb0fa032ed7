#include "editor/canvas/zoomlevels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmix::zoom {

namespace {

// The steps most editors offer; a fitted factor in between steps to its neighbours.
constexpr std::array kSteps = {0.05, 0.1,  0.125, 0.25, 0.333333, 0.5, 0.666667, 0.75,
                               1.0,  1.25, 1.5,   2.0,  3.0,      4.0, 6.0,      8.0};
// Factors this close count as equal, so a step reached by arithmetic is not stepped to again.
constexpr double kSame = 1e-4;

} // namespace

double fitFactor(QSize show, QSize room) {
    if (show.isEmpty() || room.isEmpty())
        return 1.0;
    const double factor =
        std::min(double(room.width()) / show.width(), double(room.height()) / show.height());
    return std::clamp(factor, kMinimum, kMaximum);
}

double zoomedIn(double factor) {
    for (double step : kSteps)
        if (step > factor + kSame)
            return step;
    return kMaximum;
}

double zoomedOut(double factor) {
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < factor - kSame)
            return *it;
    return kMinimum;
}

QSize scaled(QSize show, double factor) {
    return QSize(std::max(1, int(std::lround(show.width() * factor))),
                 std::max(1, int(std::lround(show.height() * factor))));
}

QString percentText(double factor) {
    const double percent = factor * 100;
    if (percent < 10)
        return QStringLiteral("%1 %").arg(percent, 0, 'f', 1);
    return QStringLiteral("%1 %").arg(std::lround(percent));
}

} // namespace velmix::zoom
