#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The old picture rolls up like a blind (or down, from the top), the roll showing its picture
// wrapped round a shaded cylinder, and uncovers the new picture behind it.
static const QList<QByteArray> kRollDirections{"rdUp", "rdDown"};

const std::vector<PropertyInfo>& RollTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kRollDirections, fx::Roll::Settings{}.direction,
                     QStringLiteral("Direction")),
        integerProperty("Radius", 4, 400, fx::Roll::Settings{}.radius,
                        QStringLiteral("Roll radius (pixels)")),
    });
    return t;
}

RollTransition::RollTransition() : TransitionEffect(table(), fx::Kind::Roll) {
}

} // namespace velmix
