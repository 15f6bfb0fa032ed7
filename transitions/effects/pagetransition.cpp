#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmix {

// The old picture is turned over like a page: its edge lifts and folds back across it, showing
// the back of the paper, and the new page appears under it with a shadow along the fold.
static const QList<QByteArray> kPageDirections{"pdLeft", "pdRight"};

const std::vector<PropertyInfo>& TPageTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kPageDirections, 0, QStringLiteral("Turn towards")),
        boolProperty("Shadow", true, QStringLiteral("Shadow under the page")),
    });
    return t;
}

TPageTransition::TPageTransition() : TTransitionEffect(table()) {
}

void TPageTransition::render(const FrameContext& f) const {
    const int w = f.width;
    const bool right = value(1) == 1;
    const bool shadow = value(2) != 0;
    const float t = px::smoothstep(float(f.progress));
    // Positions are counted from the side the page turns towards.
    const float fold = (1.f - t) * float(w);          // where the page bends
    const float lifted = float(w) - fold;             // how much of the page has lifted
    const float flap = std::min(lifted, fold) * 0.5f; // the folded-back part, foreshortened
    const int flapStart = int(std::lround(fold - flap));
    const int foldX = int(std::lround(fold));
    const float shadowWidth = flap * 0.5f + 8.f;
    const uint32_t paper = 0xfff4f1ecu;

    auto at = [&](int x) { return right ? w - 1 - x : x; };
    for (int y = 0; y < f.height; ++y) {
        const uint32_t* from = f.fromRow(y);
        const uint32_t* to = f.toRow(y);
        uint32_t* out = f.outRow(y);
        // The page still lying flat.
        if (right) {
            if (flapStart > 0)
                std::memcpy(out + (w - flapStart), from + (w - flapStart), size_t(flapStart) * 4);
        } else if (flapStart > 0) {
            std::memcpy(out, from, size_t(flapStart) * 4);
        }
        // The back of the lifted page: the lifted part, mirrored and squeezed into the flap,
        // seen through the paper.
        for (int x = std::max(flapStart, 0); x < std::min(foldX, w); ++x) {
            const float d = fold - (float(x) + 0.5f);
            const int source = std::clamp(int(fold + d * (lifted / std::max(flap, 1.f))), 0, w - 1);
            const uint32_t back = px::mixPixel(from[at(source)], paper, 170);
            const float curve = std::clamp(d / std::max(flap, 1.f), 0.f, 1.f);
            const uint32_t shade = uint32_t(200.f + 56.f * curve);
            const uint32_t p = px::mixPixel(0xff000000u, back, shade);
            out[at(x)] = p;
        }
        // The new page, darkened close to the fold.
        const int from0 = std::max(foldX, 0);
        if (right) {
            if (w - from0 > 0)
                std::memcpy(out, to, size_t(w - from0) * 4);
        } else if (w - from0 > 0) {
            std::memcpy(out + from0, to + from0, size_t(w - from0) * 4);
        }
        if (shadow) {
            const int end = std::min(w, from0 + int(shadowWidth));
            for (int x = from0; x < end; ++x) {
                const float s = 1.f - (float(x) - fold) / shadowWidth;
                const uint32_t dark = uint32_t(std::clamp(s, 0.f, 1.f) * 110.f);
                out[at(x)] = px::mixPixel(to[at(x)], 0xff000000u, dark);
            }
        }
    }
}

} // namespace velmix
