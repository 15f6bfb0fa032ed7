#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmix {

// The old picture goes out of focus, turns into the new one while blurred, and the new one
// comes into focus.
const std::vector<PropertyInfo>& TBlurTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("Radius", 2, 100, 24, QStringLiteral("Strongest blur (pixels)")),
    });
    return t;
}

TBlurTransition::TBlurTransition() : TTransitionEffect(table()) {
}

namespace {

// Per-channel averages of packed pixels, two channels at a time in 16-bit lanes.
inline uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t rb = ((a & 0xff00ffu) + (b & 0xff00ffu) + (c & 0xff00ffu) + (d & 0xff00ffu));
    const uint32_t ag = (((a >> 8) & 0xff00ffu) + ((b >> 8) & 0xff00ffu) + ((c >> 8) & 0xff00ffu) +
                         ((d >> 8) & 0xff00ffu));
    return ((rb >> 2) & 0xff00ffu) | (((ag >> 2) & 0xff00ffu) << 8);
}
inline uint32_t tent(uint32_t a, uint32_t b, uint32_t c) {
    return average4(a, b, b, c);
}

} // namespace

// A blur of radius r costs the same at any r: the mixed picture is sampled onto a grid r/1.5
// pixels apart, smoothed there, and stretched back with bilinear interpolation.
void TBlurTransition::render(const FrameContext& f) const {
    const float p = float(f.progress);
    const float radius = float(value(1)) * std::sin(3.14159265f * p);
    const uint32_t w = uint32_t(std::lround(px::smoothstep(p) * float(px::kWeightOne)));
    if (radius < 1.f) {
        for (int y = 0; y < f.height; ++y)
            px::blendRow(f.fromRow(y), f.toRow(y), w, f.outRow(y), f.width);
        return;
    }
    const int k = std::max(1, int(std::lround(radius / 1.5f)));
    const int lw = f.width / k + 2, lh = f.height / k + 2;
    std::vector<uint32_t> grid(size_t(lw) * size_t(lh)), tmp(grid.size());
    auto mixed = [&](int x, int y) {
        x = std::clamp(x, 0, f.width - 1);
        y = std::clamp(y, 0, f.height - 1);
        return px::mixPixel(f.fromRow(y)[x], f.toRow(y)[x], w);
    };
    const int q1 = k / 4, q3 = (3 * k) / 4;
    for (int j = 0; j < lh; ++j)
        for (int i = 0; i < lw; ++i) {
            const int x = i * k, y = j * k;
            grid[size_t(j) * size_t(lw) + size_t(i)] =
                average4(mixed(x + q1, y + q1), mixed(x + q3, y + q1), mixed(x + q1, y + q3),
                         mixed(x + q3, y + q3));
        }
    // Two passes of a 1-2-1 filter each way on the grid.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < lh; ++j) {
            const uint32_t* g = grid.data() + size_t(j) * size_t(lw);
            uint32_t* t = tmp.data() + size_t(j) * size_t(lw);
            for (int i = 0; i < lw; ++i)
                t[i] = tent(g[std::max(i - 1, 0)], g[i], g[std::min(i + 1, lw - 1)]);
        }
        for (int j = 0; j < lh; ++j) {
            const uint32_t* up = tmp.data() + size_t(std::max(j - 1, 0)) * size_t(lw);
            const uint32_t* mid = tmp.data() + size_t(j) * size_t(lw);
            const uint32_t* down = tmp.data() + size_t(std::min(j + 1, lh - 1)) * size_t(lw);
            uint32_t* g = grid.data() + size_t(j) * size_t(lw);
            for (int i = 0; i < lw; ++i)
                g[i] = tent(up[i], mid[i], down[i]);
        }
    }
    // Back to full size. Grid point (i, j) stands for the square at (i * k, j * k), sampled
    // around its centre.
    std::vector<int> ix(size_t(f.width));
    std::vector<uint32_t> fx(size_t(f.width));
    const float half = float(k) * 0.5f;
    for (int x = 0; x < f.width; ++x) {
        const float u = std::max(0.f, (float(x) - half + 0.5f) / float(k));
        const int i = std::min(int(u), lw - 2);
        ix[size_t(x)] = i;
        fx[size_t(x)] = uint32_t(std::clamp(u - float(i), 0.f, 1.f) * 256.f);
    }
    std::vector<uint32_t> row(static_cast<size_t>(lw));
    for (int y = 0; y < f.height; ++y) {
        const float v = std::max(0.f, (float(y) - half + 0.5f) / float(k));
        const int j = std::min(int(v), lh - 2);
        const uint32_t fy = uint32_t(std::clamp(v - float(j), 0.f, 1.f) * 256.f);
        px::blendRow(grid.data() + size_t(j) * size_t(lw), grid.data() + size_t(j + 1) * size_t(lw),
                     fy, row.data(), lw);
        uint32_t* out = f.outRow(y);
        for (int x = 0; x < f.width; ++x) {
            const int i = ix[size_t(x)];
            out[x] = px::mixPixel(row[size_t(i)], row[size_t(i) + 1], fx[size_t(x)]);
        }
    }
}

} // namespace velmix
