#pragma once
// Whole-row pixel kernels shared by the effects. Pixels are 32-bit (RGB32 or premultiplied
// ARGB32); every channel, alpha included, is mixed alike. Weights run from 0 (first picture) to
// kWeightOne (second picture), so both ends are exact. The kernels are built for the baseline
// and for x86-64-v3 and chosen when the program starts (where the loader can choose: Linux).
#include <stdint.h>

// Marks a whole-row loop to be built for the baseline and for x86-64-v3 (AVX2, FMA), the
// loader picking one by the processor it runs on.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) &&         \
    !defined(__SANITIZE_ADDRESS__)
#define VELMIX_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VELMIX_KERNEL
#endif

namespace velmix::px {

inline constexpr uint32_t kWeightOne = 256;

// out[i] = mix(a[i], b[i], weight[i]).
void mixRow(const uint32_t* a, const uint32_t* b, const uint32_t* weight, uint32_t* out, int n);
// out[i] = mix(a[i], b[i], weight) with one weight for the row.
void blendRow(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int n);
// out[i] = src[i] with its colour scaled by factor/256 (alpha kept).
void shadeRow(const uint32_t* src, uint32_t factor, uint32_t* out, int n);
// out[i] = mix(src[i], colour, weight) with one weight for the row.
void tintRow(const uint32_t* src, uint32_t colour, uint32_t weight, uint32_t* out, int n);
// The mask of a threshold field: weight = clamp((front - value) * scale + 0.5, 0, 1) * 256,
// so a pixel turns to the new picture as the front passes its value; `scale` is one over the
// softness in the field's units.
void weightsFromField(const float* value, float front, float scale, uint32_t* weight, int n);
// value[i] = start + step * i.
void ramp(float start, float step, float* value, int n);
// value[i] = bytes[i], or 255 - bytes[i] when inverted.
void fieldFromBytes(const uint8_t* bytes, bool invert, float* value, int n);
// A cross-fade in (approximately) linear light: channels are squared before mixing and the
// square root taken after, so the middle of the change is not darker than either end.
// `t` runs from 0 to 1.
void linearBlendRow(const uint32_t* a, const uint32_t* b, float t, uint32_t* out, int n);

// Small helpers.
inline uint32_t mixPixel(uint32_t x, uint32_t y, uint32_t w) {
    const uint32_t iw = kWeightOne - w;
    const uint32_t rb = (((x & 0xff00ffu) * iw + (y & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const uint32_t ag = (((x >> 8) & 0xff00ffu) * iw + ((y >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

inline float smoothstep(float t) {
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    return t * t * (3.f - 2.f * t);
}

// A repeatable hash of two integers to 0..1, for patterns that must look random but be the same
// in every frame.
inline uint32_t hash2(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
inline float hashUnit(uint32_t x, uint32_t y) {
    return float(hash2(x, y) >> 8) * (1.0f / 16777216.0f);
}

} // namespace velmix::px
