#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>

namespace velmix {

// A grey-level picture decides where the new picture shows first: dark places turn over before
// light ones. The mask is one of four patterns drawn at the picture's size.
static const QList<QByteArray> kPatterns{"mpClouds", "mpRings", "mpBricks", "mpWaves"};
enum Pattern { mpClouds, mpRings, mpBricks, mpWaves };

const std::vector<PropertyInfo>& BmpMaskTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Pattern", kPatterns, mpClouds, QStringLiteral("Mask picture")),
        integerProperty("Softness", 0, 255, 48, QStringLiteral("Softness (levels)")),
        boolProperty("Invert", false, QStringLiteral("Light places first")),
    });
    return t;
}

BmpMaskTransition::BmpMaskTransition() : MaskTransition(table()) {
}

namespace {

// Smooth value noise: random levels on a grid, interpolated, summed over four octaves.
float cloud(float x, float y) {
    float sum = 0.f, amplitude = 0.5f, scale = 1.f / 256.f;
    for (int octave = 0; octave < 4; ++octave) {
        const float gx = x * scale, gy = y * scale;
        const int ix = int(gx), iy = int(gy);
        const float fx = px::smoothstep(gx - float(ix)), fy = px::smoothstep(gy - float(iy));
        const uint32_t o = uint32_t(octave) * 1013u;
        const float a = px::hashUnit(uint32_t(ix) + o, uint32_t(iy));
        const float b = px::hashUnit(uint32_t(ix + 1) + o, uint32_t(iy));
        const float c = px::hashUnit(uint32_t(ix) + o, uint32_t(iy + 1));
        const float d = px::hashUnit(uint32_t(ix + 1) + o, uint32_t(iy + 1));
        sum += amplitude * ((a + (b - a) * fx) * (1.f - fy) + (c + (d - c) * fx) * fy);
        amplitude *= 0.5f;
        scale *= 2.f;
    }
    return sum / 0.9375f;
}

float patternLevel(int kind, int x, int y, float cx, float cy) {
    switch (kind) {
    case mpRings: {
        const float d = std::hypot(float(x) - cx, float(y) - cy);
        return 0.5f + 0.3f * std::sin(d / 24.f) + 0.4f * d / std::hypot(cx, cy);
    }
    case mpBricks: {
        constexpr int bw = 96, bh = 40;
        const int row = y / bh;
        const int shifted = x + (row % 2) * bw / 2;
        const int col = shifted / bw;
        const float inX = float(shifted % bw) / bw, inY = float(y % bh) / bh;
        if (inX < 0.06f || inY < 0.1f)
            return 0.f; // the mortar goes first
        return 0.1f + 0.8f * px::hashUnit(uint32_t(col), uint32_t(row)) + 0.1f * inX;
    }
    case mpWaves:
        return 0.5f + 0.3f * std::sin(float(x) / 70.f + 2.f * std::sin(float(y) / 90.f)) +
               0.2f * std::sin(float(y) / 45.f);
    default:
        return cloud(float(x), float(y));
    }
}

std::vector<uint8_t> makePattern(int kind, int width, int height) {
    const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
    std::vector<float> level(size_t(width) * size_t(height));
    if (kind == mpClouds) {
        // Clouds hold no detail finer than a few pixels: work them out on a coarse grid and
        // interpolate, which keeps the first frame quick.
        constexpr int step = 4;
        const int gw = width / step + 2, gh = height / step + 2;
        std::vector<float> grid(size_t(gw) * size_t(gh));
        for (int gy = 0; gy < gh; ++gy)
            for (int gx = 0; gx < gw; ++gx)
                grid[size_t(gy) * size_t(gw) + size_t(gx)] =
                    cloud(float(gx * step), float(gy * step));
        for (int y = 0; y < height; ++y) {
            const int gy = y / step;
            const float fy = float(y % step) / step;
            const float* r0 = grid.data() + size_t(gy) * size_t(gw);
            const float* r1 = r0 + gw;
            for (int x = 0; x < width; ++x) {
                const int gx = x / step;
                const float fx = float(x % step) / step;
                const float top = r0[gx] + (r0[gx + 1] - r0[gx]) * fx;
                const float bottom = r1[gx] + (r1[gx + 1] - r1[gx]) * fx;
                level[size_t(y) * size_t(width) + size_t(x)] = top + (bottom - top) * fy;
            }
        }
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                level[size_t(y) * size_t(width) + size_t(x)] = patternLevel(kind, x, y, cx, cy);
    }
    // Stretch to the full 0..255 so that the whole duration is used.
    const auto [lo, hi] = std::minmax_element(level.begin(), level.end());
    const float low = level.empty() ? 0.f : *lo;
    const float scale = level.empty() || *hi <= *lo ? 0.f : 255.f / (*hi - *lo);
    std::vector<uint8_t> p(level.size());
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(int((level[i] - low) * scale + 0.5f));
    return p;
}

} // namespace

MaskTransition::Field BmpMaskTransition::makeField(int width, int height, double) const {
    const int kind = value(1);
    pattern_.ensure(width, height, kind, [kind](int w, int h) { return makePattern(kind, w, h); });
    Field f;
    f.high = 255.f;
    f.softness = float(value(2));
    f.a = value(3) ? 1.f : 0.f;
    return f;
}

void BmpMaskTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    px::fieldFromBytes(pattern_.row(y), f.a != 0.f, v, width);
}

} // namespace velmix
