#include "transitions/effects/effects.h"

#include "transitions/effects/shift.h"
#include "transitions/pixelops.h"

#include <cmath>

namespace velmix {

// The new picture pushes the old one out of the frame.
const std::vector<PropertyInfo>& PushTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, DirectionLeft, QStringLiteral("Direction")),
        boolProperty("Smooth", true, QStringLiteral("Ease in and out")),
    });
    return t;
}

PushTransition::PushTransition() : TransitionEffect(table()) {
}

void PushTransition::render(const FrameContext& f) const {
    const int direction = value(1);
    const float t = value(2) ? px::smoothstep(float(f.progress)) : float(f.progress);
    const int length =
        direction == DirectionLeft || direction == DirectionRight ? f.width : f.height;
    const int offset = int(std::lround(t * float(length)));
    shiftFrame(f, direction, offset, offset);
}

} // namespace velmix
