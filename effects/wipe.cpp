/*
 * Builds the value field for a straight wipe. makeField keeps the direction in the field's a, the
 * last column or row as high, and the softness. fieldRow then fills each row through px::ramp,
 * choosing start and step by that direction.
 */
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// A straight edge crosses the picture, with a soft border.
MaskEffect::Field Wipe::makeField(int width, int height, double) {
    Field f;
    const int dir = settings.direction;
    f.high = float((dir == DirectionLeft || dir == DirectionRight) ? width - 1 : height - 1);
    f.softness = float(settings.softness);
    f.a = float(dir);
    return f;
}

void Wipe::fieldRow(const Field& f, int y, int width, int height, float* v) {
    switch (int(f.a)) {
    case DirectionRight:
        return px::ramp(0.f, 1.f, v, width);
    case DirectionLeft:
        return px::ramp(float(width - 1), -1.f, v, width);
    default:
        return px::ramp(float(int(f.a) == DirectionDown ? y : height - 1 - y), 0.f, v, width);
    }
}

} // namespace velmix::fx
