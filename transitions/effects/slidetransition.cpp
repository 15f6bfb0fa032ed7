#include "transitions/effects/effects.h"

#include "transitions/effects/shift.h"
#include "transitions/pixelops.h"

#include <cmath>

namespace velmix {

// The new picture slides in over the old one, which stays where it is.
const std::vector<PropertyInfo>& SlideTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, DirectionLeft, QStringLiteral("Direction")),
        boolProperty("Smooth", true, QStringLiteral("Ease in and out")),
    });
    return t;
}

SlideTransition::SlideTransition() : TransitionEffect(table()) {
}

void SlideTransition::render(const FrameContext& f) const {
    const int direction = value(1);
    const float t = value(2) ? px::smoothstep(float(f.progress)) : float(f.progress);
    const int length =
        direction == DirectionLeft || direction == DirectionRight ? f.width : f.height;
    const int offset = int(std::lround(t * float(length)));
    shiftFrame(f, direction, offset, 0);
}

} // namespace velmix
