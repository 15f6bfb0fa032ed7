#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

namespace velmix {

// A straight edge crosses the picture, with a soft border.
const std::vector<PropertyInfo>& WipeTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, DirectionRight, QStringLiteral("Direction")),
        integerProperty("Softness", 0, 500, 32, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

WipeTransition::WipeTransition() : MaskTransition(table()) {
}

MaskTransition::Field WipeTransition::makeField(int width, int height, double) const {
    Field f;
    const int dir = value(1);
    f.high = float((dir == DirectionLeft || dir == DirectionRight) ? width - 1 : height - 1);
    f.softness = float(value(2));
    f.a = float(dir);
    return f;
}

void WipeTransition::fieldRow(const Field& f, int y, int width, int height, float* v) const {
    switch (int(f.a)) {
    case DirectionRight:
        return px::ramp(0.f, 1.f, v, width);
    case DirectionLeft:
        return px::ramp(float(width - 1), -1.f, v, width);
    default:
        return px::ramp(float(int(f.a) == DirectionDown ? y : height - 1 - y), 0.f, v, width);
    }
}

} // namespace velmix
