#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

namespace velmix {

// The new picture fuses in grain by grain, in a scattered order that is the same every run.
const std::vector<PropertyInfo>& TFuseTransition::table() {
    static const auto t = withMilliseconds({
        integerProperty("Grain", 1, 64, 2, QStringLiteral("Grain size (pixels)")),
        integerProperty("Softness", 0, 255, 24, QStringLiteral("Softness (levels)")),
    });
    return t;
}

TFuseTransition::TFuseTransition() : MaskTransition(table()) {
}

MaskTransition::Field TFuseTransition::makeField(int width, int, double) const {
    Field f;
    f.high = 255.f;
    f.softness = float(value(2));
    const int grain = value(1);
    f.columns.resize(size_t(width));
    for (int x = 0; x < width; ++x)
        f.columns[size_t(x)] = float(x / grain);
    f.a = float(grain);
    return f;
}

void TFuseTransition::fieldRow(const Field& f, int y, int width, int, float* v) const {
    const uint32_t gy = uint32_t(y / int(f.a));
    const float* gx = f.columns.data();
    for (int x = 0; x < width; ++x) {
        uint32_t h = uint32_t(gx[x]) * 0x8da6b343u ^ gy * 0xd8163841u;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        h *= 0x297a2d39u;
        h ^= h >> 15;
        v[x] = float(int(h >> 24));
    }
}

} // namespace velmix
