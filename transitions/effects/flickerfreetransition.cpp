#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// A cross-fade that mixes light rather than pixel values, eased in and out, so the picture
// never dims or flashes in the middle of the change (a plain cross-fade between a light and a
// dark picture sags visibly).
const std::vector<PropertyInfo>& FlickerFreeTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Smooth", fx::FlickerFree::Settings{}.smooth != 0,
                     QStringLiteral("Ease in and out")),
    });
    return t;
}

FlickerFreeTransition::FlickerFreeTransition() : TransitionEffect(table(), fx::Kind::FlickerFree) {
}

} // namespace velmix
