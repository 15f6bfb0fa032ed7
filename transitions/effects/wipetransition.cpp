#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// A straight edge crosses the picture, with a soft border.
const std::vector<PropertyInfo>& WipeTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, fx::Wipe::Settings{}.direction,
                     QStringLiteral("Direction")),
        integerProperty("Softness", 0, 500, fx::Wipe::Settings{}.softness,
                        QStringLiteral("Softness (pixels)")),
    });
    return t;
}

WipeTransition::WipeTransition() : TransitionEffect(table(), fx::Kind::Wipe) {
}

} // namespace velmix
