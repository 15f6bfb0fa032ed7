#include "transitions/effects/shift.h"

#include "transitions/effects/effects.h"

#include <cstring>

namespace velmix {

static void copyPixels(uint32_t* to, const uint32_t* from, int count) {
    if (count > 0)
        std::memcpy(to, from, size_t(count) * 4);
}

void shiftFrame(const FrameContext& f, int direction, int offset, int oldOffset) {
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

} // namespace velmix
