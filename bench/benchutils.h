#pragma once
// Timing helpers shared by the benchmarks.
#include <algorithm>
#include <functional>
#include <QElapsedTimer>
#include <vector>

namespace velmix::bench {

// The median of `rounds` runs of `work`, in milliseconds.
inline double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace velmix::bench
