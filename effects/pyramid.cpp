#include "effects/pyramid.h"

#include "effects/pixelops.h"

namespace velmix::fx {
namespace {

// One row of the next level: each pixel the rounded average of a 2 x 2 block of the two rows.
VELMIX_KERNEL
void halveRow(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t* __restrict out,
              int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = a[2 * i], q = a[2 * i + 1], r = b[2 * i], s = b[2 * i + 1];
        // Two channels at a time in 16-bit lanes: four 8-bit values and the rounding fit.
        const uint32_t rb =
            (((p & 0xff00ffu) + (q & 0xff00ffu) + (r & 0xff00ffu) + (s & 0xff00ffu) + 0x20002u) >>
             2) &
            0xff00ffu;
        const uint32_t ag = ((((p >> 8) & 0xff00ffu) + ((q >> 8) & 0xff00ffu) +
                              ((r >> 8) & 0xff00ffu) + ((s >> 8) & 0xff00ffu) + 0x20002u)
                             << 6) &
                            0xff00ff00u;
        out[i] = rb | ag;
    }
}

} // namespace

void PicturePyramid::build(const PixelsView& picture, int smallestSide) {
    count_ = 0;
    if (picture.isEmpty())
        return;
    levels_[0] = picture;
    count_ = 1;
    while (count_ < kMaxLevels) {
        const PixelsView& above = levels_[count_ - 1];
        // A side of one cannot be halved; the level below must keep both sides above zero.
        if (max(above.width, above.height) < smallestSide || above.width < 2 || above.height < 2)
            break;
        const int w = above.width / 2, h = above.height / 2;
        uint32_t* pixels = storage_[count_].resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            halveRow(above.row(2 * y), above.row(2 * y + 1), pixels + ptrdiff_t(y) * w, w);
        levels_[count_] = {pixels, w, w, h};
        ++count_;
    }
}

} // namespace velmix::fx
