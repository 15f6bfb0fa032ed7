#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The new picture runs down from the top edge in drips of uneven speed with rounded tips, as
// paint would.
const std::vector<PropertyInfo>& DripTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("DropWidth", 4, 400, fx::Drip::Settings{}.dropWidth,
                        QStringLiteral("Drop width (pixels)")),
        integerProperty("Softness", 0, 200, fx::Drip::Settings{}.softness,
                        QStringLiteral("Softness (pixels)")),
    });
    return t;
}

DripTransition::DripTransition() : TransitionEffect(table(), fx::Kind::Drip) {
}

} // namespace velmix
