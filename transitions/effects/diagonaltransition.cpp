#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

namespace velmix {

// A diagonal edge sweeps from one corner to the opposite one.
static const QList<QByteArray> kDiagonals{"ddDownRight", "ddDownLeft", "ddUpRight", "ddUpLeft"};

const std::vector<PropertyInfo>& DiagonalTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDiagonals, 0, QStringLiteral("Direction")),
        integerProperty("Softness", 0, 500, 48, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

DiagonalTransition::DiagonalTransition() : MaskTransition(table()) {
}

MaskTransition::Field DiagonalTransition::makeField(int width, int height, double) const {
    Field f;
    f.high = float(width - 1 + height - 1);
    f.softness = float(value(2));
    const int dir = value(1);
    f.a = (dir == 1 || dir == 3) ? 1.f : 0.f; // moving left: x counted from the right
    f.b = (dir == 2 || dir == 3) ? 1.f : 0.f; // moving up: y counted from the bottom
    return f;
}

void DiagonalTransition::fieldRow(const Field& f, int y, int width, int height, float* v) const {
    const float row = float(f.b != 0.f ? height - 1 - y : y);
    if (f.a != 0.f)
        px::ramp(row + float(width - 1), -1.f, v, width);
    else
        px::ramp(row, 1.f, v, width);
}

} // namespace velmix
