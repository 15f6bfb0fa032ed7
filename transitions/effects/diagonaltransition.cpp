/*
 * Settings table for the diagonal sweep: the corner direction as an identifier from kDiagonals,
 * and the edge softness in pixels.
 */
#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// A diagonal edge sweeps from one corner to the opposite one.
static const QList<QByteArray> kDiagonals{"ddDownRight", "ddDownLeft", "ddUpRight", "ddUpLeft"};

// The table is a function-local static, built on the first call and then shared by reference with
// every effect of this class.
const std::vector<PropertyInfo>& DiagonalTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDiagonals, fx::Diagonal::Settings{}.direction,
                     QStringLiteral("Direction")),
        integerProperty("Softness", 0, 500, fx::Diagonal::Settings{}.softness,
                        QStringLiteral("Softness (pixels)")),
    });
    return t;
}

DiagonalTransition::DiagonalTransition() : TransitionEffect(table(), fx::Kind::Diagonal) {
}

} // namespace velmix
