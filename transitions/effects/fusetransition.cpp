#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

namespace velmix {

// The new picture fuses in grain by grain, in a scattered order that is the same every run.
const std::vector<PropertyInfo>& FuseTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("Grain", 1, 64, 2, QStringLiteral("Grain size (pixels)")),
        integerProperty("Softness", 0, 255, 24, QStringLiteral("Softness (levels)")),
    });
    return t;
}

FuseTransition::FuseTransition() : MaskTransition(table()) {
}

// The order in which the grains turn: a repeatable scatter, the same in every frame.
static std::vector<uint8_t> scatter(int width, int height, int grain) {
    std::vector<uint8_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = p.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = uint8_t(px::hash2(uint32_t(x / grain), uint32_t(y / grain)) >> 24);
    }
    return p;
}

MaskTransition::Field FuseTransition::makeField(int width, int height, double) const {
    const int grain = value(1);
    pattern_.ensure(width, height, grain, [grain](int w, int h) { return scatter(w, h, grain); });
    Field f;
    f.high = 255.f;
    f.softness = float(value(2));
    return f;
}

void FuseTransition::fieldRow(const Field&, int y, int width, int, float* v) const {
    px::fieldFromBytes(pattern_.row(y), false, v, width);
}

} // namespace velmix
