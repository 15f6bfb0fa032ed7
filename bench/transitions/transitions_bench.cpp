// Milliseconds per frame of every effect at 1920 x 1080 on one core: the median over a full
// change (90 frames, 1.5 s at 60 Hz), beside a memcpy of one frame (the floor: every effect
// writes a whole frame) and the 8 ms goal (two frames per 60 Hz refresh). Times are the
// thread's processor time, so that other work on a shared machine does not count.
#include "framebench.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <QImage>
#include <time.h>
#include <vector>

using namespace velmix;

namespace {

constexpr int kWidth = bench::kFrameWidth, kHeight = bench::kFrameHeight, kFrames = 90;
constexpr double kGoalMs = 8.0;

} // namespace

int main() {
    const QImage from = bench::picture(0), to = bench::picture(1);
    QImage out(from.size(), QImage::Format_RGB32);
    out.fill(0);

    std::vector<double> copies;
    for (int i = 0; i < kFrames; ++i) {
        const double t = bench::cpuMs();
        std::memcpy(out.bits(), from.constBits(), size_t(from.sizeInBytes()));
        copies.push_back(bench::cpuMs() - t);
    }
    const double floor = bench::median(copies);

    std::printf("Transition frames at %dx%d, one core, median of %d frames over a full change\n",
                kWidth, kHeight, kFrames);
    std::printf("floor: memcpy of one frame %.3f ms; goal %.1f ms per frame\n\n", floor, kGoalMs);
    std::printf("%-24s %10s %10s %12s %10s\n", "effect", "ms/frame", "worst ms", "x memcpy",
                "x goal");
    int overGoal = 0;
    for (const QByteArray& name : transitionClassNames()) {
        auto effect = createTransition(name);
        effect->start();
        std::vector<double> times;
        for (int i = 0; i < kFrames; ++i) {
            const double progress = (i + 0.5) / kFrames;
            const double t = bench::cpuMs();
            effect->renderFrame(from, to, progress, out);
            times.push_back(bench::cpuMs() - t);
        }
        const double ms = bench::median(times);
        const double worst = *std::max_element(times.begin(), times.end());
        overGoal += ms > kGoalMs;
        std::printf("%-24s %10.2f %10.2f %12.1f %10.2f%s\n", name.constData(), ms, worst,
                    ms / floor, ms / kGoalMs, ms > kGoalMs ? "  over the goal" : "");
    }
    std::printf("\n%d of %d effects over the goal\n", overGoal, int(transitionClassNames().size()));
    return 0;
}
