#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// A circle grows from the centre with the new picture inside it, or, inward, closes on the
// centre with the new picture outside.
const std::vector<PropertyInfo>& CircleTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Inward", fx::Circle::Settings{}.inward != 0,
                     QStringLiteral("Close in on the centre")),
        integerProperty("Softness", 0, 500, fx::Circle::Settings{}.softness,
                        QStringLiteral("Softness (pixels)")),
    });
    return t;
}

CircleTransition::CircleTransition() : TransitionEffect(table(), fx::Kind::Circle) {
}

} // namespace velmix
