#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

// The old picture rolls up like a blind (or down, from the top), the roll showing its picture
// wrapped round a shaded cylinder, and uncovers the new picture behind it.
void Roll::render(const Frame& f) {
    const int h = f.height;
    const bool down = settings.direction == rdDown;
    const float radius = float(settings.radius);
    // Rows are counted from the edge the roll starts at.
    auto row = [&](int y) { return down ? h - 1 - y : y; };
    const float t = px::smoothstep(float(f.progress));
    const int edge = int(lround((1.f - t) * float(h))); // rows >= edge show the new picture
    // The roll is thinner while it forms, so the change starts without a jump.
    const int band = min(int(2.f * radius), h - edge);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = f.outRow(row(y));
        if (y >= edge) {
            copyPixels(out, f.toRow(row(y)), f.width);
        } else if (y < edge - band) {
            copyPixels(out, f.fromRow(row(y)), f.width);
        } else {
            // A row of the cylinder's visible face: its angle from the face's middle gives the
            // picture row wrapped there and the light that falls on it.
            const float half = float(band) * 0.5f;
            const float c = (float(y - (edge - band)) + 0.5f - half) / half; // -1..1
            const float angle = fx::asin(clamp(c, -1.f, 1.f));
            const float arc = (angle + 1.5707963f) * half;
            const int source = clamp(int(float(edge - band) + arc), 0, h - 1);
            const float light = 0.55f + 0.45f * fx::cos(angle);
            px::shadeRow(f.fromRow(row(source)), uint32_t(light * 256.f), out, f.width);
        }
    }
}

} // namespace velmix::fx
