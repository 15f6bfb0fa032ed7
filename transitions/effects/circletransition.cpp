#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <cmath>

namespace velmix {

// A circle grows from the centre with the new picture inside it, or, inward, closes on the
// centre with the new picture outside.
const std::vector<PropertyInfo>& CircleTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Inward", false, QStringLiteral("Close in on the centre")),
        integerProperty("Softness", 0, 500, 24, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

CircleTransition::CircleTransition() : MaskTransition(table()) {
}

MaskTransition::Field CircleTransition::makeField(int width, int height, double) const {
    Field f;
    f.a = float(width - 1) * 0.5f; // centre
    f.b = float(height - 1) * 0.5f;
    f.high = std::sqrt(f.a * f.a + f.b * f.b);
    f.softness = float(value(2));
    f.c = value(1) ? 1.f : 0.f;
    return f;
}

// Distance from the centre, or `outer` less it.
static VELMIX_KERNEL void distanceRow(float cx, float dy2, float outer, float sign, float* v,
                                      int width) {
    for (int x = 0; x < width; ++x) {
        const float dx = float(x) - cx;
        v[x] = outer + sign * std::sqrt(dx * dx + dy2);
    }
}

void CircleTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    const float dy = float(y) - f.b;
    const bool inward = f.c != 0.f;
    distanceRow(f.a, dy * dy, inward ? f.high : 0.f, inward ? -1.f : 1.f, v, width);
}

} // namespace velmix
