#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>

namespace velmix {

// The new picture runs down from the top edge in drips of uneven speed with rounded tips, as
// paint would.
const std::vector<PropertyInfo>& DripTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("DropWidth", 4, 400, 28, QStringLiteral("Drop width (pixels)")),
        integerProperty("Softness", 0, 200, 10, QStringLiteral("Softness (pixels)")),
    });
    return t;
}

DripTransition::DripTransition() : MaskTransition(table()) {
}

// Per column: how slowly it runs (1 for the fastest drops, up to 2.2 for the slowest) and how
// far its rounded tip reaches ahead. A pixel's value is the time its column's front needs to
// reach it, in pixels of the fastest drop.
MaskTransition::Field DripTransition::makeField(int width, int height, double) const {
    Field f;
    const int drop = value(1);
    f.columns.resize(size_t(width) * 2);
    float* slowness = f.columns.data();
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
        tip[x] = tipLength * std::sqrt(std::max(0.f, 1.f - c * c));
        lowest = std::min(lowest, -tip[x]);
        highest = std::max(highest, float(height - 1) * slowness[x] - tip[x]);
    }
    f.low = lowest;
    f.high = highest;
    f.softness = float(value(2));
    return f;
}

static VELMIX_KERNEL void dripRow(const float* slowness, const float* tip, float row, float* v,
                                  int width) {
    for (int x = 0; x < width; ++x)
        v[x] = row * slowness[x] - tip[x];
}

void DripTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    dripRow(f.columns.data(), f.columns.data() + width, float(y), v, width);
}

} // namespace velmix
