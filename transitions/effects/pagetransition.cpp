#include "transitions/effects/effects.h"

#include "effects/effects.h"

namespace velmix {

// The old picture is turned over like a page: its edge lifts and folds back across it, showing
// the back of the paper, and the new page appears under it with a shadow along the fold.
static const QList<QByteArray> kPageDirections{"pdLeft", "pdRight"};

const std::vector<PropertyInfo>& PageTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kPageDirections, fx::Page::Settings{}.direction,
                     QStringLiteral("Turn towards")),
        boolProperty("Shadow", fx::Page::Settings{}.shadow != 0,
                     QStringLiteral("Shadow under the page")),
    });
    return t;
}

PageTransition::PageTransition() : TransitionEffect(table(), fx::Kind::Page) {
}

} // namespace velmix
