#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The new picture slides in over the old one, which stays where it is.
const std::vector<PropertyInfo>& SlideTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, fx::Slide::Settings{}.direction,
                     QStringLiteral("Direction")),
        boolProperty("Smooth", fx::Slide::Settings{}.smooth != 0,
                     QStringLiteral("Ease in and out")),
    });
    return t;
}

SlideTransition::SlideTransition() : TransitionEffect(table(), fx::Kind::Slide) {
}

} // namespace velmix
