#include "document/musicfit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace velmix {

QList<int32_t> fitSecondsToLength(const QList<int32_t>& seconds, double length) {
    QList<int32_t> fitted(seconds.size(), 0);
    std::vector<double> weight(size_t(seconds.size()), 0.0);
    double total = 0;
    for (qsizetype i = 0; i < seconds.size(); ++i)
        total += weight[size_t(i)] = std::max(0, seconds[i]);
    if (total <= 0) { // every slide waits: equal shares
        std::fill(weight.begin(), weight.end(), 1.0);
        total = double(weight.size());
    }
    if (total <= 0)
        return fitted;
    // At most a day: a play list of absurd length must not overflow the sums.
    const int64_t target = length > 0 ? std::llround(std::min(length, 86400.0)) : 0;

    // Whole seconds rounded down (at least one each), then the seconds left over go to the
    // slides whose exact share lost the most in rounding (the earlier one on a tie).
    std::vector<double> exact(weight.size());
    int64_t sum = 0;
    for (size_t i = 0; i < weight.size(); ++i) {
        if (weight[i] <= 0)
            continue;
        exact[i] = double(target) * weight[i] / total;
        fitted[qsizetype(i)] = std::max<int32_t>(1, int32_t(std::floor(exact[i])));
        sum += fitted[qsizetype(i)];
    }
    std::vector<size_t> order(weight.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return exact[a] - fitted[qsizetype(a)] > exact[b] - fitted[qsizetype(b)];
    });
    for (size_t k = 0; sum < target && k < order.size(); ++k) {
        if (weight[order[k]] > 0) {
            ++fitted[qsizetype(order[k])];
            ++sum;
        }
    }
    return fitted;
}

} // namespace velmix
