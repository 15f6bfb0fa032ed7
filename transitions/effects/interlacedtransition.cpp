#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

namespace velmix {

// Bands of lines wipe in alternately from the left and from the right, like the two fields of
// an interlaced picture.
const std::vector<PropertyInfo>& InterlacedTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("LineHeight", 1, 200, 4, QStringLiteral("Band height (pixels)")),
        integerProperty("Softness", 0, 500, 16, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

InterlacedTransition::InterlacedTransition() : MaskTransition(table()) {
}

MaskTransition::Field InterlacedTransition::makeField(int width, int, double) const {
    Field f;
    f.high = float(width - 1);
    f.softness = float(value(2));
    f.a = float(value(1));
    return f;
}

void InterlacedTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    if ((y / int(f.a)) % 2 == 0)
        px::ramp(0.f, 1.f, v, width);
    else
        px::ramp(float(width - 1), -1.f, v, width);
}

} // namespace velmix
