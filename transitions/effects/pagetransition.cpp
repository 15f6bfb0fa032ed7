#include "transitions/effects/effects.h"

#include "transitions/pixelops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velmix {

// The old picture is turned over like a page: its edge lifts and folds back across it, showing
// the back of the paper, and the new page appears under it with a shadow along the fold.
static const QList<QByteArray> kPageDirections{"pdLeft", "pdRight"};

const std::vector<PropertyInfo>& PageTransition::table() {
    static const auto t = withMilliseconds({
        enumProperty("Direction", kPageDirections, 0, QStringLiteral("Turn towards")),
        boolProperty("Shadow", true, QStringLiteral("Shadow under the page")),
    });
    return t;
}

PageTransition::PageTransition() : TransitionEffect(table()) {
}

namespace {

constexpr uint32_t kPaper = 0xfff4f1ecu;

// The back of the lifted page: its picture seen through the paper, darker towards the fold.
VELMIX_KERNEL void backRow(const uint32_t* from, const int* source, const uint32_t* shade,
                           uint32_t* out, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = px::mixPixel(0xff000000u, px::mixPixel(from[source[i]], kPaper, 170), shade[i]);
}

VELMIX_KERNEL void shadowRow(const uint32_t* to, const uint32_t* dark, uint32_t* out, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = px::mixPixel(to[i], 0xff000000u, dark[i]);
}

} // namespace

void PageTransition::render(const FrameContext& f) const {
    const int w = f.width;
    const bool right = value(1) == 1;
    const bool shadow = value(2) != 0;
    const float t = px::smoothstep(float(f.progress));
    // The geometry is the same in every row. Positions are first counted from the side the
    // page turns towards, then turned into picture columns.
    const float fold = (1.f - t) * float(w);          // where the page bends
    const float lifted = float(w) - fold;             // how much of the page has lifted
    const float flap = std::min(lifted, fold) * 0.5f; // the folded-back part, foreshortened
    const int flapStart = std::clamp(int(std::lround(fold - flap)), 0, w);
    const int foldX = std::clamp(int(std::lround(fold)), 0, w);
    const float shadowWidth = flap * 0.5f + 8.f;
    const int shadowEnd = shadow ? std::min(w, foldX + int(shadowWidth)) : foldX;
    auto column = [&](int x) { return right ? w - 1 - x : x; };

    // The flap covers picture columns [backX, backX + backN), the shadow [shadeX, shadeX + shadeN).
    const int backN = foldX - flapStart, shadeN = shadowEnd - foldX;
    const int backX = right ? w - foldX : flapStart;
    const int shadeX = right ? w - shadowEnd : foldX;
    std::vector<int> source(size_t(std::max(backN, 0)));
    std::vector<uint32_t> shade(source.size()), dark(size_t(std::max(shadeN, 0)));
    for (int x = flapStart; x < foldX; ++x) {
        const float d = fold - (float(x) + 0.5f);
        const int s = std::clamp(int(fold + d * (lifted / std::max(flap, 1.f))), 0, w - 1);
        const float curve = std::clamp(d / std::max(flap, 1.f), 0.f, 1.f);
        const size_t i = size_t(column(x) - backX);
        source[i] = column(s);
        shade[i] = uint32_t(200.f + 56.f * curve);
    }
    for (int x = foldX; x < shadowEnd; ++x) {
        const float s = 1.f - (float(x) - fold) / shadowWidth;
        dark[size_t(column(x) - shadeX)] = uint32_t(std::clamp(s, 0.f, 1.f) * 110.f);
    }
    // The page still lying flat, and the new page.
    const int flatX = right ? w - flapStart : 0;
    const int newX = right ? 0 : foldX;
    const int newN = w - foldX;
    for (int y = 0; y < f.height; ++y) {
        const uint32_t* from = f.fromRow(y);
        const uint32_t* to = f.toRow(y);
        uint32_t* out = f.outRow(y);
        if (flapStart > 0)
            std::memcpy(out + flatX, from + flatX, size_t(flapStart) * 4);
        if (newN > 0)
            std::memcpy(out + newX, to + newX, size_t(newN) * 4);
        if (backN > 0)
            backRow(from, source.data(), shade.data(), out + backX, backN);
        if (shadeN > 0)
            shadowRow(to + shadeX, dark.data(), out + shadeX, shadeN);
    }
}

} // namespace velmix
