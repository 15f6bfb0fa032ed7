#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// Bands of lines wipe in alternately from the left and from the right, like the two fields of
// an interlaced picture.
MaskEffect::Field Interlaced::makeField(int width, int, double) {
    Field f;
    f.high = float(width - 1);
    f.softness = float(settings.softness);
    f.a = float(settings.lineHeight);
    return f;
}

void Interlaced::fieldRow(const Field& f, int y, int width, int, float* v) {
    if ((y / int(f.a)) % 2 == 0)
        px::ramp(0.f, 1.f, v, width);
    else
        px::ramp(float(width - 1), -1.f, v, width);
}

} // namespace velmix::fx
