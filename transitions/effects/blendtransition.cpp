#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The plain cross-fade: the old picture fades out as the new one fades in.
const std::vector<PropertyInfo>& BlendTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Smooth", fx::Blend::Settings{}.smooth != 0,
                     QStringLiteral("Ease in and out")),
    });
    return t;
}

BlendTransition::BlendTransition() : TransitionEffect(table(), fx::Kind::Blend) {
}

} // namespace velmix
