/*
 * Implements the row kernels over packed 32-bit pixels. The integer kernels mix two channels per
 * multiply: masking with 0xff00ff puts red and blue (or, after a shift by 8, alpha and green) in
 * separate 16-bit lanes, where a channel times a weight of at most 256 fits. Their results are
 * truncated, not rounded. The float kernels build fields and weights, or fade in squared light.
 */
#include "effects/pixelops.h"

#include "effects/detmath.h"

// Each kernel is cloned for x86-64-v3 (VELMIX_KERNEL); the loops are written plainly so that
// the compiler vectorises them.
namespace velmix::px {

VELMIX_KERNEL
void mixRow(const uint32_t* __restrict a, const uint32_t* __restrict b,
            const uint32_t* __restrict weight, uint32_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t x = a[i], y = b[i], w = weight[i], iw = kWeightOne - w;
        // Because iw + w is 256, the shift gives the weighted mean: reds 200 and 100 with w = 64
        // give (38400 + 6400) >> 8 = 175.
        const uint32_t rb = (((x & 0xff00ffu) * iw + (y & 0xff00ffu) * w) >> 8) & 0xff00ffu;
        // The lanes were shifted down before multiplying, so the multiply by up to 256 moves them
        // back; the mask keeps just the mixed high bytes.
        const uint32_t ag =
            (((x >> 8) & 0xff00ffu) * iw + ((y >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
        out[i] = rb | ag;
    }
}

VELMIX_KERNEL
void blendRow(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t w,
              uint32_t* __restrict out, int n) {
    const uint32_t iw = kWeightOne - w;
    for (int i = 0; i < n; ++i) {
        const uint32_t x = a[i], y = b[i];
        const uint32_t rb = (((x & 0xff00ffu) * iw + (y & 0xff00ffu) * w) >> 8) & 0xff00ffu;
        const uint32_t ag =
            (((x >> 8) & 0xff00ffu) * iw + ((y >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
        out[i] = rb | ag;
    }
}

VELMIX_KERNEL
void shadeRow(const uint32_t* __restrict src, uint32_t factor, uint32_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t x = src[i];
        const uint32_t rb = (((x & 0xff00ffu) * factor) >> 8) & 0xff00ffu;
        // Green is scaled alone so that alpha can be copied from src unchanged.
        const uint32_t g = (((x & 0xff00u) * factor) >> 8) & 0xff00u;
        out[i] = (x & 0xff000000u) | rb | g;
    }
}

VELMIX_KERNEL
void tintRow(const uint32_t* __restrict src, uint32_t colour, uint32_t w, uint32_t* __restrict out,
             int n) {
    const uint32_t iw = kWeightOne - w;
    // The colour's share is the same for every pixel, so it is multiplied once outside the loop.
    const uint32_t crb = (colour & 0xff00ffu) * w;
    const uint32_t cag = ((colour >> 8) & 0xff00ffu) * w;
    for (int i = 0; i < n; ++i) {
        const uint32_t x = src[i];
        const uint32_t rb = (((x & 0xff00ffu) * iw + crb) >> 8) & 0xff00ffu;
        const uint32_t ag = (((x >> 8) & 0xff00ffu) * iw + cag) & 0xff00ff00u;
        out[i] = rb | ag;
    }
}

VELMIX_KERNEL
void weightsFromField(const float* __restrict value, float front, float scale,
                      uint32_t* __restrict weight, int n) {
    for (int i = 0; i < n; ++i) {
        // A value equal to the front gives t = 0.5, so weight 128: the pixel is half changed.
        float t = (front - value[i]) * scale + 0.5f;
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
        weight[i] = uint32_t(int(t * 256.f + 0.5f));
    }
}

VELMIX_KERNEL
void ramp(float start, float step, float* __restrict value, int n) {
    for (int i = 0; i < n; ++i)
        value[i] = start + step * float(i);
}

VELMIX_KERNEL
void fieldFromBytes(const uint8_t* __restrict bytes, bool invert, float* __restrict value, int n) {
    // When inverted, byte 40 becomes 255 - 40 = 215.
    const int flip = invert ? 255 : 0;
    const int sign = invert ? -1 : 1;
    for (int i = 0; i < n; ++i)
        value[i] = float(flip + sign * int(bytes[i]));
}

VELMIX_KERNEL
void linearBlendRow(const uint32_t* __restrict a, const uint32_t* __restrict b, float t,
                    uint32_t* __restrict out, int n) {
    const float s = 1.f - t;
    for (int i = 0; i < n; ++i) {
        const uint32_t x = a[i], y = b[i];
        uint32_t r = 0;
        // All four channels, alpha included, are mixed the same way.
        for (int c = 0; c < 32; c += 8) {
            const float u = float((x >> c) & 0xffu);
            const float v = float((y >> c) & 0xffu);
            // Halfway from 0 to 255 gives sqrt(65025 * 0.5) ≈ 180.3, rounded to 180 rather than
            // 128.
            const float m = fx::sqrt(u * u * s + v * v * t);
            r |= uint32_t(int(m + 0.5f)) << c;
        }
        out[i] = r;
    }
}

} // namespace velmix::px
