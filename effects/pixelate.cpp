#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The old picture breaks up into ever coarser squares, changes to the new one at its coarsest,
// and the new picture sharpens out of the squares.
void Pixelate::render(const Frame& f) {
    const float p = float(f.progress);
    const int size = 1 + int(lround(float(settings.maxBlockSize - 1) * fx::sin(3.14159265f * p)));
    const uint32_t w = uint32_t(lround(px::smoothstep((p - 0.3f) / 0.4f) * px::kWeightOne));
    if (size <= 1) {
        for (int y = 0; y < f.height; ++y)
            px::blendRow(f.fromRow(y), f.toRow(y), w, f.outRow(y), f.width);
        return;
    }
    // Squares are laid out from the centre so the picture breaks up symmetrically.
    const int originX = (f.width / 2) % size - size, originY = (f.height / 2) % size - size;
    for (int y0 = originY; y0 < f.height; y0 += size) {
        const int top = max(y0, 0), bottom = min(y0 + size, f.height);
        if (top >= bottom)
            continue;
        const int cy = (top + bottom) / 2;
        const uint32_t* from = f.fromRow(cy);
        const uint32_t* to = f.toRow(cy);
        uint32_t* first = f.outRow(top);
        for (int x0 = originX; x0 < f.width; x0 += size) {
            const int left = max(x0, 0), right = min(x0 + size, f.width);
            if (left >= right)
                continue;
            const int cx = (left + right) / 2;
            fill(first + left, first + right, px::mixPixel(from[cx], to[cx], w));
        }
        for (int y = top + 1; y < bottom; ++y)
            copyPixels(f.outRow(y), first, f.width);
    }
}

} // namespace velmix::fx
