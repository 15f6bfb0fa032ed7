#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// Bands of lines wipe in alternately from the left and from the right, like the two fields of
// an interlaced picture.
const std::vector<PropertyInfo>& InterlacedTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("LineHeight", 1, 200, fx::Interlaced::Settings{}.lineHeight,
                        QStringLiteral("Band height (pixels)")),
        integerProperty("Softness", 0, 500, fx::Interlaced::Settings{}.softness,
                        QStringLiteral("Softness (pixels)")),
    });
    return t;
}

InterlacedTransition::InterlacedTransition() : TransitionEffect(table(), fx::Kind::Interlaced) {
}

} // namespace velmix
