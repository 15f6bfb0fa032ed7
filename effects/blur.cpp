#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The old picture goes out of focus, turns into the new one while blurred, and the new one
// comes into focus.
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
        copyPixels(out, g, n);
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
void Blur::render(const Frame& f) {
    const float p = float(f.progress);
    const float radius = float(settings.radius) * fx::sin(3.14159265f * p);
    const uint32_t w = uint32_t(lround(px::smoothstep(p) * float(px::kWeightOne)));
    if (radius < 2.f) {
        for (int y = 0; y < f.height; ++y)
            px::blendRow(f.fromRow(y), f.toRow(y), w, f.outRow(y), f.width);
        return;
    }
    const int width = f.width, height = f.height;
    const int k = max(2, int(lround(radius / 1.5f)));
    const int lw = width / k + 2, lh = height / k + 2;
    const size_t cells = size_t(lw) * size_t(lh);
    uint32_t* grid = grid_.resize(cells);
    uint32_t* smooth = smooth_.resize(cells);
    uint32_t* lineA = lineA_.resize(size_t(width));
    uint32_t* lineB = lineB_.resize(size_t(width));

    // Sample: the average of four mixed pixels around each grid point's square.
    const int q1 = k / 4, q3 = (3 * k) / 4;
    for (int j = 0; j < lh; ++j) {
        const int ya = min(j * k + q1, height - 1), yb = min(j * k + q3, height - 1);
        px::blendRow(f.fromRow(ya), f.toRow(ya), w, lineA, width);
        px::blendRow(f.fromRow(yb), f.toRow(yb), w, lineB, width);
        uint32_t* g = grid + size_t(j) * size_t(lw);
        for (int i = 0; i < lw; ++i) {
            const int xa = min(i * k + q1, width - 1), xb = min(i * k + q3, width - 1);
            g[i] = average4(lineA[xa], lineA[xb], lineB[xa], lineB[xb]);
        }
    }
    // Smooth: two passes of a 1-2-1 filter each way.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < lh; ++j)
            tentHorizontal(grid + size_t(j) * size_t(lw), smooth + size_t(j) * size_t(lw), lw);
        for (int j = 0; j < lh; ++j)
            tentRow(smooth + size_t(max(j - 1, 0)) * size_t(lw), smooth + size_t(j) * size_t(lw),
                    smooth + size_t(min(j + 1, lh - 1)) * size_t(lw), grid + size_t(j) * size_t(lw),
                    lw);
    }
    // Stretch back. Grid point i stands for the square starting at i * k.
    int* index = index_.resize(size_t(width));
    uint32_t* weight = weight_.resize(size_t(width));
    const float half = float(k) * 0.5f;
    for (int x = 0; x < width; ++x) {
        const float u = max(0.f, (float(x) + 0.5f - half) / float(k));
        const int i = min(int(u), lw - 2);
        index[x] = i;
        weight[x] = uint32_t(clamp(u - float(i), 0.f, 1.f) * 256.f);
    }
    upper_.resize(size_t(width));
    lower_.resize(size_t(width));
    int upperRow = -1, lowerRow = -1;
    for (int y = 0; y < height; ++y) {
        const float v = max(0.f, (float(y) + 0.5f - half) / float(k));
        const int j = min(int(v), lh - 2);
        const uint32_t fy = uint32_t(clamp(v - float(j), 0.f, 1.f) * 256.f);
        if (upperRow != j) {
            if (lowerRow == j) { // moving down one grid row: the lower row becomes the upper
                upper_.swap(lower_);
            } else {
                stretchRow(grid + size_t(j) * size_t(lw), index, weight, upper_.data(), width);
            }
            upperRow = j;
            stretchRow(grid + size_t(j + 1) * size_t(lw), index, weight, lower_.data(), width);
            lowerRow = j + 1;
        }
        px::blendRow(upper_.data(), lower_.data(), fy, f.outRow(y), width);
    }
}

} // namespace velmix::fx
