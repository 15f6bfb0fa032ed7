#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// A cross-fade that mixes light rather than pixel values, eased in and out, so the picture
// never dims or flashes in the middle of the change (a plain cross-fade between a light and a
// dark picture sags visibly).
void FlickerFree::render(const Frame& f) {
    const float t = settings.smooth ? px::smoothstep(float(f.progress)) : float(f.progress);
    for (int y = 0; y < f.height; ++y)
        px::linearBlendRow(f.fromRow(y), f.toRow(y), t, f.outRow(y), f.width);
}

} // namespace velmix::fx
