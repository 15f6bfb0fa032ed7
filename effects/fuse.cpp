#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The new picture fuses in grain by grain, in a scattered order that is the same every run:
// a repeatable scatter, the same in every frame.
MaskEffect::Field Fuse::makeField(int width, int height, double) {
    const int grain = settings.grain;
    if (pattern_.needs(width, height, grain))
        for (int y = 0; y < height; ++y) {
            uint8_t* row = pattern_.bytes() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x)
                row[x] = uint8_t(px::hash2(uint32_t(x / grain), uint32_t(y / grain)) >> 24);
        }
    Field f;
    f.high = 255.f;
    f.softness = float(settings.softness);
    return f;
}

void Fuse::fieldRow(const Field&, int y, int width, int, float* v) {
    px::fieldFromBytes(pattern_.row(y), false, v, width);
}

} // namespace velmix::fx
