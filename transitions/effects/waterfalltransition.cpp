#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velmix {

// The new picture pours down over the old one in columns, each falling with gravity and a
// little after its neighbour on the left, like water over a weir.
const std::vector<PropertyInfo>& WaterfallTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("ColumnWidth", 2, 400, 24, QStringLiteral("Column width (pixels)")),
        integerProperty("Spread", 0, 90, 50, QStringLiteral("Stagger (% of the duration)")),
    });
    return t;
}

WaterfallTransition::WaterfallTransition() : TransitionEffect(table()) {
}

void WaterfallTransition::render(const FrameContext& f) const {
    const int column = value(1);
    const float spread = float(value(2)) / 100.f;
    const int columns = (f.width + column - 1) / column;
    // How far each column has fallen.
    std::vector<int> fallen(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const float order = columns > 1 ? float(c) / float(columns - 1) : 0.f;
        const float delay = spread * (0.6f * order + 0.4f * px::hashUnit(uint32_t(c), 11u));
        const float q = std::clamp((float(f.progress) - delay) / (1.f - spread), 0.f, 1.f);
        fallen[size_t(c)] = int(std::lround(q * q * float(f.height)));
    }
    for (int y = 0; y < f.height; ++y) {
        uint32_t* out = f.outRow(y);
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * column;
            const int n = std::min(column, f.width - x0);
            const int r = fallen[size_t(c)];
            const uint32_t* src = y < r ? f.toRow(y + f.height - r) + x0 : f.fromRow(y) + x0;
            std::memcpy(out + x0, src, size_t(n) * 4);
        }
    }
}

} // namespace velmix
