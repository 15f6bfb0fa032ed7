#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The plain cross-fade: the old picture fades out as the new one fades in.
void Blend::render(const Frame& f) {
    const float t = settings.smooth ? px::smoothstep(float(f.progress)) : float(f.progress);
    const uint32_t w = uint32_t(lround(t * float(px::kWeightOne)));
    for (int y = 0; y < f.height; ++y)
        px::blendRow(f.fromRow(y), f.toRow(y), w, f.outRow(y), f.width);
}

} // namespace velmix::fx
