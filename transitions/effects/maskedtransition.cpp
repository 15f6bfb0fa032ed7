#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The new picture grows from the centre through a shaped hole: a diamond, a box, a cross or
// a four-pointed star, stretched to the picture's proportions.
static const QList<QByteArray> kShapes{"msDiamond", "msBox", "msCross", "msStar"};

const std::vector<PropertyInfo>& MaskedTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Shape", kShapes, fx::Masked::Settings{}.shape, QStringLiteral("Shape")),
        integerProperty("Softness", 0, 500, fx::Masked::Settings{}.softness,
                        QStringLiteral("Softness (pixels)")),
    });
    return t;
}

MaskedTransition::MaskedTransition() : TransitionEffect(table(), fx::Kind::Masked) {
}

} // namespace velmix
