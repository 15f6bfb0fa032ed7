#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The new picture fuses in grain by grain, in a scattered order that is the same every run.
const std::vector<PropertyInfo>& FuseTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("Grain", 1, 64, fx::Fuse::Settings{}.grain,
                        QStringLiteral("Grain size (pixels)")),
        integerProperty("Softness", 0, 255, fx::Fuse::Settings{}.softness,
                        QStringLiteral("Softness (levels)")),
    });
    return t;
}

FuseTransition::FuseTransition() : TransitionEffect(table(), fx::Kind::Fuse) {
}

} // namespace velmix
