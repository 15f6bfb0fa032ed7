#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The new picture pours down over the old one in columns, each falling with gravity and a
// little after its neighbour on the left, like water over a weir.
void Waterfall::render(const Frame& f) {
    const int column = settings.columnWidth;
    const float spread = float(settings.spread) / 100.f;
    const int columns = (f.width + column - 1) / column;
    // How far each column has fallen.
    int* fallen = fallen_.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        const float order = columns > 1 ? float(c) / float(columns - 1) : 0.f;
        const float delay = spread * (0.6f * order + 0.4f * px::hashUnit(uint32_t(c), 11u));
        const float q = clamp((float(f.progress) - delay) / (1.f - spread), 0.f, 1.f);
        fallen[c] = int(lround(q * q * float(f.height)));
    }
    for (int y = 0; y < f.height; ++y) {
        uint32_t* out = f.outRow(y);
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * column;
            const int n = min(column, f.width - x0);
            const int r = fallen[c];
            const uint32_t* src = y < r ? f.toRow(y + f.height - r) + x0 : f.fromRow(y) + x0;
            copyPixels(out + x0, src, n);
        }
    }
}

} // namespace velmix::fx
