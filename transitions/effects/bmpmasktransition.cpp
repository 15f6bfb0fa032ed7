#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// A grey-level picture decides where the new picture shows first: dark places turn over before
// light ones. The mask is one of four patterns drawn at the picture's size.
static const QList<QByteArray> kPatterns{"mpClouds", "mpRings", "mpBricks", "mpWaves"};

const std::vector<PropertyInfo>& BmpMaskTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Pattern", kPatterns, fx::BmpMask::Settings{}.pattern,
                     QStringLiteral("Mask picture")),
        integerProperty("Softness", 0, 255, fx::BmpMask::Settings{}.softness,
                        QStringLiteral("Softness (levels)")),
        boolProperty("Invert", fx::BmpMask::Settings{}.invert != 0,
                     QStringLiteral("Light places first")),
    });
    return t;
}

BmpMaskTransition::BmpMaskTransition() : TransitionEffect(table(), fx::Kind::BmpMask) {
}

} // namespace velmix
