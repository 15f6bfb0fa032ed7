#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The old picture breaks up into ever coarser squares, changes to the new one at its coarsest,
// and the new picture sharpens out of the squares.
const std::vector<PropertyInfo>& PixelateTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("MaxBlockSize", 2, 200, fx::Pixelate::Settings{}.maxBlockSize,
                        QStringLiteral("Largest square (pixels)")),
    });
    return t;
}

PixelateTransition::PixelateTransition() : TransitionEffect(table(), fx::Kind::Pixelate) {
}

} // namespace velmix
