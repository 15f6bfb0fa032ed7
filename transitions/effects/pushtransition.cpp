#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The new picture pushes the old one out of the frame.
const std::vector<PropertyInfo>& PushTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, fx::Push::Settings{}.direction,
                     QStringLiteral("Direction")),
        boolProperty("Smooth", fx::Push::Settings{}.smooth != 0, QStringLiteral("Ease in and out")),
    });
    return t;
}

PushTransition::PushTransition() : TransitionEffect(table(), fx::Kind::Push) {
}

} // namespace velmix
