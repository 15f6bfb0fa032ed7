#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmix {

// The old picture goes out of focus, turns into the new one while blurred, and the new one
// comes into focus.
const std::vector<PropertyInfo>& BlurTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("Radius", 2, 100, 24, QStringLiteral("Strongest blur (pixels)")),
    });
    return t;
}

BlurTransition::BlurTransition() : TransitionEffect(table()) {
}

namespace {

// Per-channel averages of packed pixels, two channels at a time in 16-bit lanes.
inline uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t rb = (a & 0xff00ffu) + (b & 0xff00ffu) + (c & 0xff00ffu) + (d & 0xff00ffu);
    const uint32_t ag = ((a >> 8) & 0xff00ffu) + ((b >> 8) & 0xff00ffu) + ((c >> 8) & 0xff00ffu) +
                        ((d >> 8) & 0xff00ffu);
    return ((rb >> 2) & 0xff00ffu) | (((ag >> 2) & 0xff00ffu) << 8);
}

// out[i] = (l[i] + 2 m[i] + r[i]) / 4
VELMIX_KERNEL void tentRow(const uint32_t* l, const uint32_t* m, const uint32_t* r, uint32_t* out,
                           int n) {
    for (int i = 0; i < n; ++i)
        out[i] = average4(l[i], m[i], m[i], r[i]);
}

// A grid row stretched to full width: out[x] = mix(g[index[x]], g[index[x] + 1], weight[x]).
VELMIX_KERNEL void stretchRow(const uint32_t* g, const int* index, const uint32_t* weight,
                              uint32_t* out, int n) {
    for (int x = 0; x < n; ++x)
        out[x] = px::mixPixel(g[index[x]], g[index[x] + 1], weight[x]);
}

void tentHorizontal(const uint32_t* g, uint32_t* out, int n) {
    if (n < 3) {
        std::copy(g, g + n, out);
        return;
    }
    out[0] = average4(g[0], g[0], g[0], g[1]);
    tentRow(g, g + 1, g + 2, out + 1, n - 2);
    out[n - 1] = average4(g[n - 2], g[n - 1], g[n - 1], g[n - 1]);
}

} // namespace

// A blur of any radius costs about the same: the mixed picture is sampled onto a grid k
// pixels apart (k about two thirds of the radius), smoothed there, and stretched back with
// bilinear interpolation.
void BlurTransition::render(const FrameContext& f) const {
    const float p = float(f.progress);
    const float radius = float(value(1)) * std::sin(3.14159265f * p);
    const uint32_t w = uint32_t(std::lround(px::smoothstep(p) * float(px::kWeightOne)));
    if (radius < 2.f) {
        for (int y = 0; y < f.height; ++y)
            px::blendRow(f.fromRow(y), f.toRow(y), w, f.outRow(y), f.width);
        return;
    }
    const int width = f.width, height = f.height;
    const int k = std::max(2, int(std::lround(radius / 1.5f)));
    const int lw = width / k + 2, lh = height / k + 2;
    const size_t cells = size_t(lw) * size_t(lh);
    grid_.resize(cells);
    smooth_.resize(cells);
    lineA_.resize(size_t(width));
    lineB_.resize(size_t(width));

    // Sample: the average of four mixed pixels around each grid point's square.
    const int q1 = k / 4, q3 = (3 * k) / 4;
    for (int j = 0; j < lh; ++j) {
        const int ya = std::min(j * k + q1, height - 1), yb = std::min(j * k + q3, height - 1);
        px::blendRow(f.fromRow(ya), f.toRow(ya), w, lineA_.data(), width);
        px::blendRow(f.fromRow(yb), f.toRow(yb), w, lineB_.data(), width);
        uint32_t* g = grid_.data() + size_t(j) * size_t(lw);
        for (int i = 0; i < lw; ++i) {
            const int xa = std::min(i * k + q1, width - 1), xb = std::min(i * k + q3, width - 1);
            g[i] = average4(lineA_[size_t(xa)], lineA_[size_t(xb)], lineB_[size_t(xa)],
                            lineB_[size_t(xb)]);
        }
    }
    // Smooth: two passes of a 1-2-1 filter each way.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < lh; ++j)
            tentHorizontal(grid_.data() + size_t(j) * size_t(lw),
                           smooth_.data() + size_t(j) * size_t(lw), lw);
        for (int j = 0; j < lh; ++j)
            tentRow(smooth_.data() + size_t(std::max(j - 1, 0)) * size_t(lw),
                    smooth_.data() + size_t(j) * size_t(lw),
                    smooth_.data() + size_t(std::min(j + 1, lh - 1)) * size_t(lw),
                    grid_.data() + size_t(j) * size_t(lw), lw);
    }
    // Stretch back. Grid point i stands for the square starting at i * k.
    index_.resize(size_t(width));
    weight_.resize(size_t(width));
    const float half = float(k) * 0.5f;
    for (int x = 0; x < width; ++x) {
        const float u = std::max(0.f, (float(x) + 0.5f - half) / float(k));
        const int i = std::min(int(u), lw - 2);
        index_[size_t(x)] = i;
        weight_[size_t(x)] = uint32_t(std::clamp(u - float(i), 0.f, 1.f) * 256.f);
    }
    upper_.resize(size_t(width));
    lower_.resize(size_t(width));
    int upperRow = -1, lowerRow = -1;
    for (int y = 0; y < height; ++y) {
        const float v = std::max(0.f, (float(y) + 0.5f - half) / float(k));
        const int j = std::min(int(v), lh - 2);
        const uint32_t fy = uint32_t(std::clamp(v - float(j), 0.f, 1.f) * 256.f);
        if (upperRow != j) {
            if (lowerRow == j) { // moving down one grid row: the lower row becomes the upper
                std::swap(upper_, lower_);
            } else {
                stretchRow(grid_.data() + size_t(j) * size_t(lw), index_.data(), weight_.data(),
                           upper_.data(), width);
            }
            upperRow = j;
            stretchRow(grid_.data() + size_t(j + 1) * size_t(lw), index_.data(), weight_.data(),
                       lower_.data(), width);
            lowerRow = j + 1;
        }
        px::blendRow(upper_.data(), lower_.data(), fy, f.outRow(y), width);
    }
}

} // namespace velmix
