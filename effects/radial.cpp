#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// A clock hand sweeps round the centre from twelve o'clock.
MaskEffect::Field Radial::makeField(int width, int height, double) {
    Field f;
    f.high = 360.f;
    f.softness = float(settings.softness);
    f.a = float(width - 1) * 0.5f;
    f.b = float(height - 1) * 0.5f;
    f.c = settings.clockwise ? 1.f : -1.f;
    return f;
}

// The angle clockwise from straight up, 0..360, by a branch-free arctangent (error below
// 0.3 degrees) so that the row vectorises.
static VELMIX_KERNEL void angleRow(float cx, float up, float sign, float* v, int width) {
    constexpr float kDeg = 57.29577951f;
    for (int x = 0; x < width; ++x) {
        const float right = (float(x) - cx) * sign;
        const float ax = fx::fabs(right), ay = fx::fabs(up);
        const float lo = ax < ay ? ax : ay;
        const float hi = ax < ay ? ay : ax;
        const float r = lo / (hi + 1e-20f);
        const float s = r * r;
        // atan(r) for r in 0..1
        float a = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * r + r;
        a = ax > ay ? 1.57079633f - a : a; // angle from the vertical axis
        a = up < 0.f ? 3.14159265f - a : a;
        a = right < 0.f ? 6.28318531f - a : a;
        v[x] = a * kDeg;
    }
}

void Radial::fieldRow(const Field& f, int y, int width, int, float* v) {
    angleRow(f.a, f.b - float(y), f.c, v, width); // "up" points to the top of the picture
}

} // namespace velmix::fx
