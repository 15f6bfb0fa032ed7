/*
 * Converts packed 32-bit RGB rows into the Y, U and V planes of 4:2:0 video. Luma is computed per
 * pixel; chroma comes from summing each horizontal pair of pixels in two neighbouring rows and
 * then combining the two rows, so each chroma sample is the average of four pixels. Scratch space
 * for the six rows of sums is kept per thread and reused between calls.
 */
#include "export/yuvconvert.h"

#include "effects/pixelops.h" // VELMIX_KERNEL

#include <vector>

namespace velmix::video {

namespace {

// BT.709, limited range, in 16-bit fixed point: Y = 16 + (Kr R + Kg G + Kb B) / 65536;
// Cb, Cr = 128 + (...) / 65536. Each chroma row of coefficients sums to 0.
constexpr int32_t kYr = 11966, kYg = 40254, kYb = 4064;
constexpr int32_t kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int32_t kVr = 28785, kVg = -26145, kVb = -2640;

VELMIX_KERNEL
void lumaRow(const uint32_t* __restrict rgb, uint8_t* __restrict y, int n) {
    // A white pixel gives (56284 * 255 + 1048576 + 32768) >> 16 = 235, and black gives 16: the
    // limited range. The added 1 << 15 rounds to nearest.
    for (int i = 0; i < n; ++i) {
        const uint32_t p = rgb[i];
        const int32_t r = int32_t((p >> 16) & 0xff), g = int32_t((p >> 8) & 0xff),
                      b = int32_t(p & 0xff);
        y[i] = uint8_t((kYr * r + kYg * g + kYb * b + (16 << 16) + (1 << 15)) >> 16);
    }
}

// Sums each pair of pixels of a row into per-channel sums (0..510).
VELMIX_KERNEL
void pairSums(const uint32_t* __restrict rgb, int pairs, int32_t* __restrict r,
              int32_t* __restrict g, int32_t* __restrict b) {
    for (int i = 0; i < pairs; ++i) {
        const uint32_t p = rgb[2 * i], q = rgb[2 * i + 1];
        r[i] = int32_t((p >> 16) & 0xff) + int32_t((q >> 16) & 0xff);
        g[i] = int32_t((p >> 8) & 0xff) + int32_t((q >> 8) & 0xff);
        b[i] = int32_t(p & 0xff) + int32_t(q & 0xff);
    }
}

// Chroma from the sums of two rows of pairs: four pixels a sample.
VELMIX_KERNEL
void chromaRow(const int32_t* __restrict r0, const int32_t* __restrict g0,
               const int32_t* __restrict b0, const int32_t* __restrict r1,
               const int32_t* __restrict g1, const int32_t* __restrict b1, uint8_t* __restrict u,
               uint8_t* __restrict v, int n) {
    for (int i = 0; i < n; ++i) {
        const int32_t r = r0[i] + r1[i], g = g0[i] + g1[i], b = b0[i] + b1[i];
        // The sums cover four pixels, so the shift is 18 rather than 16, and the bias and rounding
        // scale with it. For a grey block the coefficients cancel, leaving exactly 128.
        u[i] = uint8_t((kUr * r + kUg * g + kUb * b + (128 << 18) + (1 << 17)) >> 18);
        v[i] = uint8_t((kVr * r + kVg * g + kVb * b + (128 << 18) + (1 << 17)) >> 18);
    }
}

} // namespace

void rgbToYuv420(const uint8_t* rgb, ptrdiff_t rgbStride, int width, int height,
                 const YuvPlanes& out) {
    // An odd width adds one chroma column beyond the pairs. For example, width 5 gives 2 pairs and
    // 3 chroma samples.
    const int pairs = width / 2, chromaWidth = (width + 1) / 2;
    thread_local std::vector<int32_t> sums;
    // There are six arrays of chromaWidth sums: R, G and B for the upper and the lower row.
    sums.resize(size_t(6 * chromaWidth));
    int32_t* r0 = sums.data();
    int32_t *g0 = r0 + chromaWidth, *b0 = g0 + chromaWidth;
    int32_t *r1 = b0 + chromaWidth, *g1 = r1 + chromaWidth, *b1 = g1 + chromaWidth;
    // Rows are read as whole 32-bit words, so on a little-endian machine red sits in bits 16 to 23
    // and blue in the low byte.
    auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(rgb + y * rgbStride); };
    auto sumRow = [&](int y, int32_t* r, int32_t* g, int32_t* b) {
        const uint32_t* line = row(y);
        pairSums(line, pairs, r, g, b);
        if (width % 2) { // the last pixel pairs with itself
            const uint32_t p = line[width - 1];
            r[pairs] = int32_t(2 * ((p >> 16) & 0xff));
            g[pairs] = int32_t(2 * ((p >> 8) & 0xff));
            b[pairs] = int32_t(2 * (p & 0xff));
        }
    };
    for (int y = 0; y < height; y += 2) {
        // With an odd height the last row pairs with itself. For example, height 3 handles rows 0
        // and 1, then row 2 twice. Its luma is written only once.
        const int next = y + 1 < height ? y + 1 : y;
        lumaRow(row(y), out.y + y * out.yStride, width);
        if (next != y)
            lumaRow(row(next), out.y + next * out.yStride, width);
        sumRow(y, r0, g0, b0);
        sumRow(next, r1, g1, b1);
        chromaRow(r0, g0, b0, r1, g1, b1, out.u + (y / 2) * out.uStride,
                  out.v + (y / 2) * out.vStride, chromaWidth);
    }
}

} // namespace velmix::video
