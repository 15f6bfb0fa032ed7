#include "effects/detmath.h"
#include "effects/effects.h"
#include "effects/pixelops.h"

namespace velmix::fx {

void shiftFrame(const Frame& f, int direction, int offset, int oldOffset) {
    const int w = f.width, h = f.height;
    switch (direction) {
    case DirectionLeft: // the new picture occupies [w - offset, w)
        for (int y = 0; y < h; ++y) {
            uint32_t* out = f.outRow(y);
            copyPixels(out, f.fromRow(y) + oldOffset, w - offset);
            copyPixels(out + (w - offset), f.toRow(y), offset);
        }
        break;
    case DirectionRight: // the new picture occupies [0, offset)
        for (int y = 0; y < h; ++y) {
            uint32_t* out = f.outRow(y);
            copyPixels(out, f.toRow(y) + (w - offset), offset);
            copyPixels(out + offset, f.fromRow(y) + (offset - oldOffset), w - offset);
        }
        break;
    case DirectionUp: // the new picture occupies rows [h - offset, h)
        for (int y = 0; y < h; ++y) {
            const uint32_t* src =
                y < h - offset ? f.fromRow(y + oldOffset) : f.toRow(y - (h - offset));
            copyPixels(f.outRow(y), src, w);
        }
        break;
    default: // tdDown: the new picture occupies rows [0, offset)
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = y < offset ? f.toRow(y + (h - offset)) : f.fromRow(y - oldOffset);
            copyPixels(f.outRow(y), src, w);
        }
    }
}

// How far the new picture has travelled, in pixels along the direction.
static int travelled(const Frame& f, int direction, bool smooth) {
    const float t = smooth ? px::smoothstep(float(f.progress)) : float(f.progress);
    const int length =
        direction == DirectionLeft || direction == DirectionRight ? f.width : f.height;
    return int(lround(t * float(length)));
}

// The new picture pushes the old one out of the frame.
void Push::render(const Frame& f) {
    const int offset = travelled(f, settings.direction, settings.smooth != 0);
    shiftFrame(f, settings.direction, offset, offset);
}

// The new picture slides in over the old one, which stays where it is.
void Slide::render(const Frame& f) {
    shiftFrame(f, settings.direction, travelled(f, settings.direction, settings.smooth != 0), 0);
}

} // namespace velmix::fx
