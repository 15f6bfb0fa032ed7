#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The new picture runs down from the top edge in drips of uneven speed with rounded tips, as
// paint would.
//
// Per column: how slowly it runs (1 for the fastest drops, up to 2.2 for the slowest) and how
// far its rounded tip reaches ahead. A pixel's value is the time its column's front needs to
// reach it, in pixels of the fastest drop.
MaskEffect::Field Drip::makeField(int width, int height, double) {
    Field f;
    const int drop = settings.dropWidth;
    float* slowness = columns_.resize(size_t(width) * 2);
    float* tip = slowness + width;
    const float tipLength = float(drop) * 0.6f;
    float lowest = 0.f, highest = 0.f;
    for (int x = 0; x < width; ++x) {
        const int d = x / drop;
        const float u = (float(x % drop) + 0.5f) / float(drop); // 0..1 across the drop
        // Neighbouring drops blend their speeds a little so that the edge is not a staircase.
        const float w = px::smoothstep(u);
        const float speed =
            px::hashUnit(uint32_t(d), 7u) * (1.f - w) + px::hashUnit(uint32_t(d + 1), 7u) * w;
        slowness[x] = 1.f + 1.2f * speed;
        const float c = 2.f * u - 1.f;
        tip[x] = tipLength * fx::sqrt(max(0.f, 1.f - c * c));
        lowest = min(lowest, -tip[x]);
        highest = max(highest, float(height - 1) * slowness[x] - tip[x]);
    }
    f.low = lowest;
    f.high = highest;
    f.softness = float(settings.softness);
    return f;
}

static VELMIX_KERNEL void dripRow(const float* slowness, const float* tip, float row, float* v,
                                  int width) {
    for (int x = 0; x < width; ++x)
        v[x] = row * slowness[x] - tip[x];
}

void Drip::fieldRow(const Field&, int y, int width, int, float* v) {
    dripRow(columns_.data(), columns_.data() + width, float(y), v, width);
}

} // namespace velmix::fx
