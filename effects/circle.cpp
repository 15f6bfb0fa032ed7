#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// A circle grows from the centre with the new picture inside it, or, inward, closes on the
// centre with the new picture outside.
MaskEffect::Field Circle::makeField(int width, int height, double) {
    Field f;
    f.a = float(width - 1) * 0.5f; // centre
    f.b = float(height - 1) * 0.5f;
    f.high = fx::sqrt(f.a * f.a + f.b * f.b);
    f.softness = float(settings.softness);
    f.c = settings.inward ? 1.f : 0.f;
    return f;
}

// Distance from the centre, or `outer` less it.
static VELMIX_KERNEL void distanceRow(float cx, float dy2, float outer, float sign, float* v,
                                      int width) {
    for (int x = 0; x < width; ++x) {
        const float dx = float(x) - cx;
        v[x] = outer + sign * fx::sqrt(dx * dx + dy2);
    }
}

void Circle::fieldRow(const Field& f, int y, int width, int, float* v) {
    const float dy = float(y) - f.b;
    const bool inward = f.c != 0.f;
    distanceRow(f.a, dy * dy, inward ? f.high : 0.f, inward ? -1.f : 1.f, v, width);
}

} // namespace velmix::fx
