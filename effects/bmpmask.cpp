/*
 * Builds a grey-level mask of the picture's size, rings, bricks, waves or, for any other kind,
 * value-noise clouds, stretches it to 0..255 bytes in pattern_, and hands each row to the mask
 * effect with the invert flag. The mask is redrawn only when pattern_ reports that the size or
 * kind calls for it; softness and invert are set on every call.
 */
#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// A grey-level picture decides where the new picture shows first: dark places turn over before
// light ones. The mask is one of four patterns drawn at the picture's size.
namespace {

// Smooth value noise: random levels on a grid, interpolated, summed over four octaves.
float cloud(float x, float y) {
    // Lattice cells start 256 pixels wide and halve each octave (256, 128, 64, 32) while the
    // amplitude halves too, so the weights sum to 0.9375, which the final division takes out.
    float sum = 0.f, amplitude = 0.5f, scale = 1.f / 256.f;
    for (int octave = 0; octave < 4; ++octave) {
        const float gx = x * scale, gy = y * scale;
        const int ix = int(gx), iy = int(gy);
        const float fx = px::smoothstep(gx - float(ix)), fy = px::smoothstep(gy - float(iy));
        // Offsetting x differently per octave gives each octave its own random levels.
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
    case BmpMask::mpRings: {
        const float d = fx::hypot(float(x) - cx, float(y) - cy);
        // A ripple with a period of about 151 pixels (2π·24) plus a rise with distance that
        // reaches 0.4 at the corners, so levels grow outward on average.
        return 0.5f + 0.3f * fx::sin(d / 24.f) + 0.4f * d / fx::hypot(cx, cy);
    }
    case BmpMask::mpBricks: {
        constexpr int bw = 96, bh = 40;
        const int row = y / bh;
        // Odd rows shift by half a brick (48 pixels) so the joints alternate like brickwork.
        const int shifted = x + (row % 2) * bw / 2;
        const int col = shifted / bw;
        const float inX = float(shifted % bw) / bw, inY = float(y % bh) / bh;
        // Mortar is the first 6 pixels of each 96-pixel brick (x below 5.76) and the top 4 pixels
        // of each 40-pixel row.
        if (inX < 0.06f || inY < 0.1f)
            return 0.f; // the mortar goes first
        return 0.1f + 0.8f * px::hashUnit(uint32_t(col), uint32_t(row)) + 0.1f * inX;
    }
    case BmpMask::mpWaves:
        return 0.5f + 0.3f * fx::sin(float(x) / 70.f + 2.f * fx::sin(float(y) / 90.f)) +
               0.2f * fx::sin(float(y) / 45.f);
    default:
        return cloud(float(x), float(y));
    }
}

} // namespace

MaskEffect::Field BmpMask::makeField(int width, int height, double) {
    const int kind = settings.pattern;
    if (pattern_.needs(width, height, kind)) {
        const float cx = float(width) * 0.5f, cy = float(height) * 0.5f;
        const size_t count = size_t(width) * size_t(height);
        float* level = level_.resize(count);
        if (kind == mpClouds) {
            // Clouds hold no detail finer than a few pixels: work them out on a coarse grid and
            // interpolate, which keeps the first frame quick.
            constexpr int step = 4;
            // Two extra grid columns and rows keep gx + 1 and gy + 1 inside the grid: at width 10,
            // gw is 4 and x 9 reads cells 2 and 3.
            const int gw = width / step + 2, gh = height / step + 2;
            float* grid = grid_.resize(size_t(gw) * size_t(gh));
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx)
                    grid[size_t(gy) * size_t(gw) + size_t(gx)] =
                        cloud(float(gx * step), float(gy * step));
            for (int y = 0; y < height; ++y) {
                const int gy = y / step;
                const float fy = float(y % step) / step;
                const float* r0 = grid + size_t(gy) * size_t(gw);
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
        float lo = count ? level[0] : 0.f, hi = lo;
        for (size_t i = 1; i < count; ++i) {
            lo = level[i] < lo ? level[i] : lo;
            hi = hi < level[i] ? level[i] : hi;
        }
        // Example: levels from 0.2 to 0.7 give a scale of 510, so 0.2 maps to 0 and 0.7 to 255; a
        // flat or empty mask gives 0 everywhere.
        const float scale = count == 0 || hi <= lo ? 0.f : 255.f / (hi - lo);
        uint8_t* p = pattern_.bytes();
        for (size_t i = 0; i < count; ++i)
            p[i] = uint8_t(int((level[i] - lo) * scale + 0.5f));
    }
    Field f;
    f.high = 255.f;
    f.softness = float(settings.softness);
    // The invert flag travels in a, which fieldRow hands to fieldFromBytes with the byte row.
    f.a = settings.invert ? 1.f : 0.f;
    return f;
}

void BmpMask::fieldRow(const Field& f, int y, int width, int, float* v) {
    px::fieldFromBytes(pattern_.row(y), f.a != 0.f, v, width);
}

} // namespace velmix::fx
