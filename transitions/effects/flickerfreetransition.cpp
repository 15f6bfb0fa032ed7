#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

namespace velmix {

// A cross-fade that mixes light rather than pixel values, eased in and out, so the picture
// never dims or flashes in the middle of the change (a plain cross-fade between a light and a
// dark picture sags visibly).
const std::vector<PropertyInfo>& FlickerFreeTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Smooth", true, QStringLiteral("Ease in and out")),
    });
    return t;
}

FlickerFreeTransition::FlickerFreeTransition() : TransitionEffect(table()) {
}

void FlickerFreeTransition::render(const FrameContext& f) const {
    const float t = value(1) ? px::smoothstep(float(f.progress)) : float(f.progress);
    for (int y = 0; y < f.height; ++y)
        px::linearBlendRow(f.fromRow(y), f.toRow(y), t, f.outRow(y), f.width);
}

} // namespace velmix
