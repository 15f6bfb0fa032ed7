#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// A diagonal edge sweeps from one corner to the opposite one.
MaskEffect::Field Diagonal::makeField(int width, int height, double) {
    Field f;
    f.high = float(width - 1 + height - 1);
    f.softness = float(settings.softness);
    const int dir = settings.direction;
    f.a = (dir == ddDownLeft || dir == ddUpLeft) ? 1.f : 0.f; // moving left: x from the right
    f.b = (dir == ddUpRight || dir == ddUpLeft) ? 1.f : 0.f;  // moving up: y from the bottom
    return f;
}

void Diagonal::fieldRow(const Field& f, int y, int width, int height, float* v) {
    const float row = float(f.b != 0.f ? height - 1 - y : y);
    if (f.a != 0.f)
        px::ramp(row + float(width - 1), -1.f, v, width);
    else
        px::ramp(row, 1.f, v, width);
}

} // namespace velmix::fx
