#include "transitions/effects/effects.h"

#include "transitions/effects/shift.h"
#include "transitions/pixelops.h"

#include <cmath>

namespace velmix {

// The new picture slides in over the old one, which stays where it is.
const std::vector<PropertyInfo>& TSlideTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kDirections, tdLeft, QStringLiteral("Direction")),
        boolProperty("Smooth", true, QStringLiteral("Ease in and out")),
    });
    return t;
}

TSlideTransition::TSlideTransition() : TTransitionEffect(table()) {
}

void TSlideTransition::render(const FrameContext& f) const {
    const int direction = value(1);
    const float t = value(2) ? px::smoothstep(float(f.progress)) : float(f.progress);
    const int length = direction == tdLeft || direction == tdRight ? f.width : f.height;
    const int offset = int(std::lround(t * float(length)));
    shiftFrame(f, direction, offset, 0);
}

} // namespace velmix
