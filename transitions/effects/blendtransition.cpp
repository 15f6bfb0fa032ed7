#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <cmath>

namespace velmix {

// The plain cross-fade: the old picture fades out as the new one fades in.
const std::vector<PropertyInfo>& BlendTransition::table() {
    static const auto t = withMilliseconds({
        boolProperty("Smooth", false, QStringLiteral("Ease in and out")),
    });
    return t;
}

BlendTransition::BlendTransition() : TransitionEffect(table()) {
}

void BlendTransition::render(const FrameContext& f) const {
    const float t = value(1) ? px::smoothstep(float(f.progress)) : float(f.progress);
    const uint32_t w = uint32_t(std::lround(t * float(px::kWeightOne)));
    for (int y = 0; y < f.height; ++y)
        px::blendRow(f.fromRow(y), f.toRow(y), w, f.outRow(y), f.width);
}

} // namespace velmix
