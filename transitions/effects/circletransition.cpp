#include "transitions/effects/effects.h"

#include <cmath>

namespace velmix {

// A circle grows from the centre with the new picture inside it, or, inward, closes on the
// centre with the new picture outside.
const std::vector<PropertyInfo>& TCircleTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Inward", false, QStringLiteral("Close in on the centre")),
        integerProperty("Softness", 0, 500, 24, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

TCircleTransition::TCircleTransition() : MaskTransition(table()) {
}

MaskTransition::Field TCircleTransition::makeField(int width, int height, double) const {
    Field f;
    f.a = float(width - 1) * 0.5f; // centre
    f.b = float(height - 1) * 0.5f;
    f.high = std::sqrt(f.a * f.a + f.b * f.b);
    f.softness = float(value(2));
    f.c = value(1) ? 1.f : 0.f;
    return f;
}

void TCircleTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    const float dy = float(y) - f.b;
    const float dy2 = dy * dy;
    if (f.c != 0.f) {
        for (int x = 0; x < width; ++x) {
            const float dx = float(x) - f.a;
            v[x] = f.high - std::sqrt(dx * dx + dy2);
        }
    } else {
        for (int x = 0; x < width; ++x) {
            const float dx = float(x) - f.a;
            v[x] = std::sqrt(dx * dx + dy2);
        }
    }
}

} // namespace velmix
