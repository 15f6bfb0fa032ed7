// Milliseconds per 1920 x 1080 frame of each effect with its defaults:
// - the player's path (TransitionEffect::renderFrame) now, beside the same effect as drawn
//   before its pixel work moved into the pixel library (ratio now / before; processor time of
//   this thread, the median over a full change, the two interleaved frame by frame);
// - the pixel library by itself natively, as WebAssembly under node (ratio to native) and as a
//   Windows program under wine (for information), each the median of its own frames.
#include "benchprocess.h"
#include "transitions/registry.h"
#include "transitions/transition.h"
#ifdef VELMIX_BENCH_BEFORE
#include "before.h"
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <QFile>
#include <QImage>
#include <time.h>
#include <vector>

using namespace velmix;

namespace {

// kFrames frames are timed per effect. kCrossRounds is only passed to the digest programs as their
// round count.
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 45, kCrossRounds = 15;

// Builds one of two distinct test patterns: 0 gives the `from` picture and 1 the `to` picture.
QImage picture(int which) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = which ? qRgb(255 - y * 255 / kHeight, (x ^ y) & 0xff, x * 255 / kWidth)
                           : qRgb(x * 255 / kWidth, y * 255 / kHeight, (x * y) & 0xff);
    }
    return image;
}

// Takes the upper middle for even sizes, so {1, 2, 3, 4} gives 3. An empty list gives 0, which the
// table prints for a side that did not run.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// CPU time of this thread only, so other threads and processes add nothing to a frame's time.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// "<class> <microseconds>" lines of a digest program's --time mode, as milliseconds.
std::map<QByteArray, double> frameTimes(const QStringList& command) {
    std::map<QByteArray, double> times;
    const QByteArray out = bench::runProcess(command, true).out;
    for (const QByteArray& line : out.split('\n')) {
        // Lines without exactly two fields are skipped, and a repeated class keeps its last value.
        // For example, "TBlendTransition 2500" becomes 2.5 ms.
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            times[parts[0]] = parts[1].toDouble() / 1000.0;
    }
    return times;
}

// The frame size and round count the digest programs are run with, so their frames match this
// process's.
QStringList timeArguments() {
    return {QStringLiteral("--time"), QString::number(kWidth), QString::number(kHeight),
            QString::number(kCrossRounds)};
}

} // namespace

int main() {
    const QImage from = picture(0), to = picture(1);
    QImage out;

    std::printf("Effect frames at %dx%d, defaults, one core\n", kWidth, kHeight);
    std::vector<std::pair<QByteArray, std::pair<double, double>>> player; // before, now
    for (const QByteArray& name : transitionClassNames()) {
        std::unique_ptr<TransitionEffect> now = createTransitionClass(name);
        now->setSeed(1);
        now->start();
        now->renderFrame(from, to, 0.5, out); // first use: working memory, patterns
        std::vector<double> nowMs, beforeMs;
#ifdef VELMIX_BENCH_BEFORE
        // The old effect gets the same seed and its own untimed first frame, so both sides start
        // warmed.
        effects_before::Effect* before = effects_before::create(name.constData(), 1);
        effects_before::render(before, from, to, 0.5, out);
#endif
        for (int i = 0; i < kFrames; ++i) {
            // The midpoints of kFrames equal slices, from about 0.011 to 0.989, never 0 or 1
            // exactly.
            const double p = (i + 0.5) / kFrames;
#ifdef VELMIX_BENCH_BEFORE
            // Old and new frames alternate, so any drift in machine load falls on both sides
            // alike.
            double t = cpuMs();
            effects_before::render(before, from, to, p, out);
            beforeMs.push_back(cpuMs() - t);
#endif
            const double s = cpuMs();
            now->renderFrame(from, to, p, out);
            nowMs.push_back(cpuMs() - s);
        }
#ifdef VELMIX_BENCH_BEFORE
        effects_before::destroy(before);
#endif
        // Without VELMIX_BENCH_BEFORE, beforeMs stays empty and its median is 0.
        player.push_back({name, {median(beforeMs), median(nowMs)}});
    }

    // The pixel library by itself on each target.
    const auto native =
        frameTimes(QStringList{QStringLiteral(VELMIX_DIGESTS_NATIVE)} + timeArguments());
    // These stay empty when the runner or the module is missing, and every lookup below then
    // yields 0.
    std::map<QByteArray, double> wasm, windows;
    if (QFile::exists(QStringLiteral(VELMIX_DIGESTS_WASM)) &&
        QFile::exists(QStringLiteral(VELMIX_NODE)))
        wasm = frameTimes(QStringList{QStringLiteral(VELMIX_NODE), QStringLiteral(VELMIX_RUN_WASM),
                                      QStringLiteral(VELMIX_DIGESTS_WASM)} +
                          timeArguments());
    if (QFile::exists(QStringLiteral(VELMIX_DIGESTS_WINDOWS)) &&
        QFile::exists(QStringLiteral(VELMIX_WINE))) {
        // Wine runs in its own prefix with debug output silenced, the mscoree and mshtml libraries
        // disabled and no display.
        qputenv("WINEPREFIX", VELMIX_WINE_PREFIX);
        qputenv("WINEDEBUG", "-all");
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
        qputenv("DISPLAY", "");
        // A prefix without system.reg is first initialised with wineboot -i.
        if (!QFile::exists(QStringLiteral(VELMIX_WINE_PREFIX "/system.reg")))
            bench::runProcess(
                {QStringLiteral(VELMIX_WINE), QStringLiteral("wineboot"), QStringLiteral("-i")});
        windows = frameTimes(
            QStringList{QStringLiteral(VELMIX_WINE), QStringLiteral(VELMIX_DIGESTS_WINDOWS)} +
            timeArguments());
    }

    std::printf("%-23s %9s %9s %6s | %9s %9s %6s %9s\n", "effect", "before ms", "now ms", "ratio",
                "native ms", "wasm ms", "ratio", "wine ms");
    std::vector<double> ratios, wasmRatios;
    for (const auto& [name, times] : player) {
        const auto [before, now] = times;
        // An effect without an old time prints ratio 0 and is left out of the median and the
        // slowest. With before 4.0 ms and now 4.2 ms, the ratio is 1.050.
        const double ratio = before > 0 ? now / before : 0.0;
        if (before > 0)
            ratios.push_back(ratio);
        const double n = native.count(name) ? native.at(name) : 0.0;
        const double w = wasm.count(name) ? wasm.at(name) : 0.0;
        const double win = windows.count(name) ? windows.at(name) : 0.0;
        // The WebAssembly ratio counts only when both native and wasm times exist. 6.0 ms against
        // 2.5 ms gives 2.40.
        if (n > 0 && w > 0)
            wasmRatios.push_back(w / n);
        std::printf("%-23s %9.2f %9.2f %6.3f | %9.2f %9.2f %6.2f %9.2f\n", name.constData(), before,
                    now, ratio, n, w, n > 0 ? w / n : 0.0, win);
    }
    // The slowest is the largest ratio, or 0 when no old timings exist.
    const double worst = ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end());
    std::printf("now / before: median %.3f (goal at most 1.05), slowest effect %.3f (goal at most "
                "1.15)%s\n",
                median(ratios), worst,
                ratios.empty() ? "; the old code was not available (no git history)" : "");
    // With no wasm times, the median of the empty list prints as 0.00 beside the note.
    std::printf("WebAssembly under node / native: median %.2f (goal at most 2.5)%s\n",
                median(wasmRatios), wasm.empty() ? "; node or the module missing" : "");
    if (windows.empty())
        std::printf("Windows under wine: not run (wine or the program missing)\n");
    return 0;
}
