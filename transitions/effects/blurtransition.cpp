#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The old picture goes out of focus, turns into the new one while blurred, and the new one
// comes into focus.
const std::vector<PropertyInfo>& BlurTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("Radius", 2, 100, fx::Blur::Settings{}.radius,
                        QStringLiteral("Strongest blur (pixels)")),
    });
    return t;
}

BlurTransition::BlurTransition() : TransitionEffect(table(), fx::Kind::Blur) {
}

} // namespace velmix
