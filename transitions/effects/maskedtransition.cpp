#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>

namespace velmix {

// The new picture grows from the centre through a shaped hole: a diamond, a box, a cross or
// a four-pointed star, stretched to the picture's proportions.
static const QList<QByteArray> kShapes{"msDiamond", "msBox", "msCross", "msStar"};
enum Shape { msDiamond, msBox, msCross, msStar };

const std::vector<PropertyInfo>& MaskedTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Shape", kShapes, msDiamond, QStringLiteral("Shape")),
        integerProperty("Softness", 0, 500, 16, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

MaskedTransition::MaskedTransition() : MaskTransition(table()) {
}

MaskTransition::Field MaskedTransition::makeField(int width, int height, double) const {
    Field f;
    f.a = float(width - 1) * 0.5f;
    f.b = float(height - 1) * 0.5f;
    f.c = 1.f / std::max(f.a, 0.5f); // to coordinates of -1..1
    f.d = 1.f / std::max(f.b, 0.5f);
    const int shape = value(1);
    f.columns = {float(shape)};
    f.high = shape == msDiamond ? 2.f : shape == msStar ? 4.f : 1.f;
    // The softness in pixels, measured across the picture's smaller half.
    const float pixel = 1.f / std::max(std::min(f.a, f.b), 0.5f);
    f.softness = float(value(2)) * pixel * (shape == msStar ? 2.f : 1.f);
    return f;
}

static VELMIX_KERNEL void shapeRow(int shape, float cx, float scale, float ay, float* v,
                                   int width) {
    switch (shape) {
    case msDiamond:
        for (int x = 0; x < width; ++x)
            v[x] = std::fabs((float(x) - cx) * scale) + ay;
        break;
    case msBox:
        for (int x = 0; x < width; ++x)
            v[x] = std::max(std::fabs((float(x) - cx) * scale), ay);
        break;
    case msCross:
        for (int x = 0; x < width; ++x)
            v[x] = std::min(std::fabs((float(x) - cx) * scale), ay);
        break;
    default: {
        const float sy = std::sqrt(ay);
        for (int x = 0; x < width; ++x) {
            const float s = std::sqrt(std::fabs((float(x) - cx) * scale)) + sy;
            v[x] = s * s;
        }
    }
    }
}

void MaskedTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    shapeRow(int(f.columns[0]), f.a, f.c, std::fabs((float(y) - f.b) * f.d), v, width);
}

} // namespace velmix
