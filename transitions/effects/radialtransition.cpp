#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// A clock hand sweeps round the centre from twelve o'clock.
const std::vector<PropertyInfo>& RadialTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Clockwise", fx::Radial::Settings{}.clockwise != 0,
                     QStringLiteral("Clockwise")),
        integerProperty("Softness", 0, 90, fx::Radial::Settings{}.softness,
                        QStringLiteral("Softness (degrees)")),
    });
    return t;
}

RadialTransition::RadialTransition() : TransitionEffect(table(), fx::Kind::Radial) {
}

} // namespace velmix
