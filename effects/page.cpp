#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The old picture is turned over like a page: its edge lifts and folds back across it, showing
// the back of the paper, and the new page appears under it with a shadow along the fold.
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

void Page::render(const Frame& f) {
    const int w = f.width;
    const bool right = settings.direction == pdRight;
    const bool shadow = settings.shadow != 0;
    const float t = px::smoothstep(float(f.progress));
    // The geometry is the same in every row. Positions are first counted from the side the
    // page turns towards, then turned into picture columns.
    const float fold = (1.f - t) * float(w);     // where the page bends
    const float lifted = float(w) - fold;        // how much of the page has lifted
    const float flap = min(lifted, fold) * 0.5f; // the folded-back part, foreshortened
    const int flapStart = clamp(int(lround(fold - flap)), 0, w);
    const int foldX = clamp(int(lround(fold)), 0, w);
    const float shadowWidth = flap * 0.5f + 8.f;
    const int shadowEnd = shadow ? min(w, foldX + int(shadowWidth)) : foldX;
    auto column = [&](int x) { return right ? w - 1 - x : x; };

    // The flap covers picture columns [backX, backX + backN), the shadow [shadeX, shadeX + shadeN).
    const int backN = foldX - flapStart, shadeN = shadowEnd - foldX;
    const int backX = right ? w - foldX : flapStart;
    const int shadeX = right ? w - shadowEnd : foldX;
    int* source = source_.resize(size_t(max(backN, 0)));
    uint32_t* shade = shade_.resize(size_t(max(backN, 0)));
    uint32_t* dark = dark_.resize(size_t(max(shadeN, 0)));
    for (int x = flapStart; x < foldX; ++x) {
        const float d = fold - (float(x) + 0.5f);
        const int s = clamp(int(fold + d * (lifted / max(flap, 1.f))), 0, w - 1);
        const float curve = clamp(d / max(flap, 1.f), 0.f, 1.f);
        const int i = column(x) - backX;
        source[i] = column(s);
        shade[i] = uint32_t(200.f + 56.f * curve);
    }
    for (int x = foldX; x < shadowEnd; ++x) {
        const float s = 1.f - (float(x) - fold) / shadowWidth;
        dark[column(x) - shadeX] = uint32_t(clamp(s, 0.f, 1.f) * 110.f);
    }
    // The page still lying flat, and the new page.
    const int flatX = right ? w - flapStart : 0;
    const int newX = right ? 0 : foldX;
    const int newN = w - foldX;
    for (int y = 0; y < f.height; ++y) {
        const uint32_t* from = f.fromRow(y);
        const uint32_t* to = f.toRow(y);
        uint32_t* out = f.outRow(y);
        copyPixels(out + flatX, from + flatX, flapStart);
        copyPixels(out + newX, to + newX, newN);
        if (backN > 0)
            backRow(from, source, shade, out + backX, backN);
        if (shadeN > 0)
            shadowRow(to + shadeX, dark, out + shadeX, shadeN);
    }
}

} // namespace velmix::fx
