#pragma once
// What the frame benchmarks share: two full-HD pictures, the thread's processor time (so that
// other work on a shared machine does not count) and a median.
#include <algorithm>
#include <QImage>
#include <time.h>
#include <vector>

namespace velmix::bench {

inline constexpr int kFrameWidth = 1920, kFrameHeight = 1080;

inline QImage picture(int which) {
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    for (int y = 0; y < kFrameHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kFrameWidth; ++x)
            row[x] = which
                         ? qRgb(255 - y * 255 / kFrameHeight, (x ^ y) & 0xff, x * 255 / kFrameWidth)
                         : qRgb(x * 255 / kFrameWidth, y * 255 / kFrameHeight, (x * y) & 0xff);
    }
    return image;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

inline double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace velmix::bench
