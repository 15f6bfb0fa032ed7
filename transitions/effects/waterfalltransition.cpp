#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The new picture pours down over the old one in columns, each falling with gravity and a
// little after its neighbour on the left, like water over a weir.
const std::vector<PropertyInfo>& WaterfallTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("ColumnWidth", 2, 400, fx::Waterfall::Settings{}.columnWidth,
                        QStringLiteral("Column width (pixels)")),
        integerProperty("Spread", 0, 90, fx::Waterfall::Settings{}.spread,
                        QStringLiteral("Stagger (% of the duration)")),
    });
    return t;
}

WaterfallTransition::WaterfallTransition() : TransitionEffect(table(), fx::Kind::Waterfall) {
}

} // namespace velmix
