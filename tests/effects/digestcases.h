#pragma once
// The frames every build of the effects must agree on: two fixed pictures at a few sizes, each
// effect with its defaults and other settings, several progress points, and a digest of every
// frame. Shared by the native, WebAssembly and Windows digest programs, so it needs nothing but
// fixed-width integers.
#include <stddef.h>
#include <stdint.h>

namespace velmix::digest {

inline constexpr int kMaxValues = 4;

// One run: the effect's stored class name and its settings after "Milliseconds", in stream
// order (`count` of them; the rest keep their defaults). The random effect takes `seed`.
struct Case {
    const char* className;
    int count;
    int values[kMaxValues];
    uint32_t seed;
};

// Defaults first, then settings that reach the far ends of the ranges and the other choices.
inline constexpr Case kCases[] = {
    {"TBlockTransition", 0, {}, 0},
    {"TBlockTransition", 2, {16, 1}, 0},
    {"TBlockTransition", 2, {101, 3}, 0},
    {"TBlurTransition", 0, {}, 0},
    {"TBlurTransition", 1, {2}, 0},
    {"TBlurTransition", 1, {100}, 0},
    {"TBlendTransition", 0, {}, 0},
    {"TBlendTransition", 1, {1}, 0},
    {"TBmpMaskTransition", 0, {}, 0},
    {"TBmpMaskTransition", 3, {1, 0, 1}, 0},
    {"TBmpMaskTransition", 3, {2, 10, 0}, 0},
    {"TBmpMaskTransition", 3, {3, 255, 0}, 0},
    {"TCircleTransition", 0, {}, 0},
    {"TCircleTransition", 2, {1, 0}, 0},
    {"TCircleTransition", 2, {0, 500}, 0},
    {"TDiagonalTransition", 0, {}, 0},
    {"TDiagonalTransition", 2, {1, 0}, 0},
    {"TDiagonalTransition", 2, {3, 500}, 0},
    {"TDripTransition", 0, {}, 0},
    {"TDripTransition", 2, {4, 0}, 0},
    {"TDripTransition", 2, {400, 200}, 0},
    {"TFlickerFreeTransition", 0, {}, 0},
    {"TFlickerFreeTransition", 1, {0}, 0},
    {"TFuseTransition", 0, {}, 0},
    {"TFuseTransition", 2, {1, 0}, 0},
    {"TFuseTransition", 2, {64, 255}, 0},
    {"TInterlacedTransition", 0, {}, 0},
    {"TInterlacedTransition", 2, {1, 0}, 0},
    {"TInterlacedTransition", 2, {200, 500}, 0},
    {"TMaskedTransition", 0, {}, 0},
    {"TMaskedTransition", 2, {1, 0}, 0},
    {"TMaskedTransition", 2, {2, 16}, 0},
    {"TMaskedTransition", 2, {3, 500}, 0},
    {"TPageTransition", 0, {}, 0},
    {"TPageTransition", 2, {1, 0}, 0},
    {"TPageTransition", 2, {1, 1}, 0},
    {"TPixelateTransition", 0, {}, 0},
    {"TPixelateTransition", 1, {2}, 0},
    {"TPixelateTransition", 1, {200}, 0},
    {"TPushTransition", 0, {}, 0},
    {"TPushTransition", 2, {1, 0}, 0},
    {"TPushTransition", 2, {2, 1}, 0},
    {"TPushTransition", 2, {3, 0}, 0},
    {"TRadialTransition", 0, {}, 0},
    {"TRadialTransition", 2, {0, 0}, 0},
    {"TRadialTransition", 2, {1, 90}, 0},
    {"TRandomTransition", 0, {}, 1},
    {"TRandomTransition", 0, {}, 2},
    {"TRandomTransition", 0, {}, 20261214},
    {"TRollTransition", 0, {}, 0},
    {"TRollTransition", 2, {1, 4}, 0},
    {"TRollTransition", 2, {0, 400}, 0},
    {"TSlideTransition", 0, {}, 0},
    {"TSlideTransition", 2, {1, 0}, 0},
    {"TSlideTransition", 2, {2, 1}, 0},
    {"TSlideTransition", 2, {3, 1}, 0},
    {"TWaterfallTransition", 0, {}, 0},
    {"TWaterfallTransition", 2, {2, 0}, 0},
    {"TWaterfallTransition", 2, {400, 90}, 0},
    {"TWipeTransition", 0, {}, 0},
    {"TWipeTransition", 2, {0, 0}, 0},
    {"TWipeTransition", 2, {2, 1}, 0},
    {"TWipeTransition", 2, {3, 500}, 0},
};

// Picture sizes. Odd sizes catch edges and remainders; the full-HD one runs the defaults only,
// at fewer points, so that the test stays quick under an emulator. `alpha` pictures are
// premultiplied with uneven alpha.
struct Size {
    int width;
    int height;
    bool alpha;
    bool defaultsOnly;
};
inline constexpr Size kSizes[] = {
    {1, 1, false, false},     {2, 3, false, false},      {97, 61, true, false},
    {333, 201, false, false}, {1920, 1080, false, true},
};

inline constexpr double kProgress[] = {0.001, 0.3, 0.5, 0.77, 0.999};
inline constexpr double kLargeProgress[] = {0.3, 0.77};

// The two pictures, the same on every target: smooth gradients with some hashed texture and a
// few hard edges, different enough that every effect moves many pixels.
inline uint32_t mixBits(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 0x9e3779b1u ^ y * 0x85ebca77u ^ salt * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

inline void makePicture(uint32_t* pixels, int width, int height, bool alpha, bool second) {
    const uint32_t salt = second ? 2u : 1u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t h = mixBits(uint32_t(x), uint32_t(y), salt);
            const uint32_t u = uint32_t(x * 255 / (width > 1 ? width - 1 : 1));
            const uint32_t v = uint32_t(y * 255 / (height > 1 ? height - 1 : 1));
            uint32_t r = second ? 255 - v : u, g = second ? u : v, b = (u + v) / 2;
            if (((x / 13) + (y / 11)) % 5 == 0) // hard-edged blocks
                b = second ? 40 : 220;
            r = (r + (h & 15)) & 255;
            g = (g + ((h >> 4) & 15)) & 255;
            uint32_t a = 255;
            if (alpha) {
                a = 64 + ((h >> 8) & 127) + uint32_t(x % 64);
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            pixels[size_t(y) * size_t(width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
}

// FNV-1a over the pixels as little-endian 32-bit values, row by row.
inline uint64_t digestPixels(const uint32_t* pixels, ptrdiff_t stride, int width, int height) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + y * stride;
        for (int x = 0; x < width; ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                h ^= (row[x] >> shift) & 0xffu;
                h *= 0x100000001b3ull;
            }
    }
    return h;
}

// Calls visit(c, size, progress) for every frame of the table, in a fixed order.
template <typename Visit> void forEachFrame(Visit&& visit) {
    for (const Size& size : kSizes)
        for (const Case& c : kCases) {
            if (size.defaultsOnly && (c.count != 0 || (c.seed != 0 && c.seed != 1)))
                continue;
            if (size.defaultsOnly) {
                for (double p : kLargeProgress)
                    visit(c, size, p);
            } else {
                for (double p : kProgress)
                    visit(c, size, p);
            }
        }
}

} // namespace velmix::digest
