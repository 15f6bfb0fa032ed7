#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmix {

// The old picture rolls up like a blind (or down, from the top), the roll showing its picture
// wrapped round a shaded cylinder, and uncovers the new picture behind it.
static const QList<QByteArray> kRollDirections{"rdUp", "rdDown"};

const std::vector<PropertyInfo>& RollTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kRollDirections, 0, QStringLiteral("Direction")),
        integerProperty("Radius", 4, 400, 40, QStringLiteral("Roll radius (pixels)")),
    });
    return t;
}

RollTransition::RollTransition() : TransitionEffect(table()) {
}

void RollTransition::render(const FrameContext& f) const {
    const int h = f.height;
    const bool down = value(1) == 1;
    const float radius = float(value(2));
    // Rows are counted from the edge the roll starts at.
    auto row = [&](int y) { return down ? h - 1 - y : y; };
    const float t = px::smoothstep(float(f.progress));
    const int edge = int(std::lround((1.f - t) * float(h))); // rows >= edge show the new picture
    // The roll is thinner while it forms, so the change starts without a jump.
    const int band = std::min(int(2.f * radius), h - edge);
    const size_t bytes = size_t(f.width) * 4;
    for (int y = 0; y < h; ++y) {
        uint32_t* out = f.outRow(row(y));
        if (y >= edge) {
            std::memcpy(out, f.toRow(row(y)), bytes);
        } else if (y < edge - band) {
            std::memcpy(out, f.fromRow(row(y)), bytes);
        } else {
            // A row of the cylinder's visible face: its angle from the face's middle gives the
            // picture row wrapped there and the light that falls on it.
            const float half = float(band) * 0.5f;
            const float c = (float(y - (edge - band)) + 0.5f - half) / half; // -1..1
            const float angle = std::asin(std::clamp(c, -1.f, 1.f));
            const float arc = (angle + 1.5707963f) * half;
            const int source = std::clamp(int(float(edge - band) + arc), 0, h - 1);
            const float light = 0.55f + 0.45f * std::cos(angle);
            px::shadeRow(f.fromRow(row(source)), uint32_t(light * 256.f), out, f.width);
        }
    }
}

} // namespace velmix
