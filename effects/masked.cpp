#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The new picture grows from the centre through a shaped hole: a diamond, a box, a cross or
// a four-pointed star, stretched to the picture's proportions.
MaskEffect::Field Masked::makeField(int width, int height, double) {
    Field f;
    f.a = float(width - 1) * 0.5f;
    f.b = float(height - 1) * 0.5f;
    f.c = 1.f / max(f.a, 0.5f); // to coordinates of -1..1
    f.d = 1.f / max(f.b, 0.5f);
    const int shape = settings.shape;
    f.high = shape == msDiamond ? 2.f : shape == msStar ? 4.f : 1.f;
    // The softness in pixels, measured across the picture's smaller half.
    const float pixel = 1.f / max(min(f.a, f.b), 0.5f);
    f.softness = float(settings.softness) * pixel * (shape == msStar ? 2.f : 1.f);
    return f;
}

static VELMIX_KERNEL void shapeRow(int shape, float cx, float scale, float ay, float* v,
                                   int width) {
    switch (shape) {
    case Masked::msDiamond:
        for (int x = 0; x < width; ++x)
            v[x] = fx::fabs((float(x) - cx) * scale) + ay;
        break;
    case Masked::msBox:
        for (int x = 0; x < width; ++x)
            v[x] = max(fx::fabs((float(x) - cx) * scale), ay);
        break;
    case Masked::msCross:
        for (int x = 0; x < width; ++x)
            v[x] = min(fx::fabs((float(x) - cx) * scale), ay);
        break;
    default: {
        const float sy = fx::sqrt(ay);
        for (int x = 0; x < width; ++x) {
            const float s = fx::sqrt(fx::fabs((float(x) - cx) * scale)) + sy;
            v[x] = s * s;
        }
    }
    }
}

void Masked::fieldRow(const Field& f, int y, int width, int, float* v) {
    shapeRow(settings.shape, f.a, f.c, fx::fabs((float(y) - f.b) * f.d), v, width);
}

} // namespace velmix::fx
