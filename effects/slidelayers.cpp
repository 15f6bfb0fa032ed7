#include "effects/slidelayers.h"

#include "effects/pixelops.h"

namespace velmix::fx {

VELMIX_KERNEL
void blendOverRow(const uint32_t* __restrict over, uint32_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t c = over[i], x = out[i], keep = 255u - (c >> 24);
        // x * keep / 255 in 16-bit lanes, rounded: t + (t >> 8) >> 8 divides by 255 exactly.
        uint32_t rb = (x & 0xff00ffu) * keep + 0x800080u;
        rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
        uint32_t ag = ((x >> 8) & 0xff00ffu) * keep + 0x800080u;
        ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
        out[i] = c + (rb | ag);
    }
}

void composeSlideFrame(const SlideLayers& l, const PicturePyramid& picture,
                       const RelativeRect& shown, uint32_t* out, ptrdiff_t stride,
                       MovingPictureDrawer& drawer) {
    const PixelsView& bg = l.background;
    if (bg.isEmpty() || !out)
        return;
    // The part the picture covers is drawn over, so the background is copied around it only.
    const bool hasPicture = picture.levelCount() > 0 && l.boxWidth > 0 && l.boxHeight > 0;
    const int px0 = clamp(max(l.boxX, l.clipLeft), 0, bg.width);
    const int px1 = clamp(min(l.boxX + l.boxWidth, l.clipRight), px0, bg.width);
    const int py0 = clamp(max(l.boxY, l.clipTop), 0, bg.height);
    const int py1 = clamp(min(l.boxY + l.boxHeight, l.clipBottom), py0, bg.height);
    for (int y = 0; y < bg.height; ++y) {
        uint32_t* row = out + y * stride;
        if (!hasPicture || l.pictureAlpha || y < py0 || y >= py1) {
            copyPixels(row, bg.row(y), bg.width);
        } else {
            copyPixels(row, bg.row(y), px0);
            copyPixels(row + px1, bg.row(y) + px1, bg.width - px1);
        }
    }
    if (hasPicture) {
        PictureTarget target;
        target.out = out;
        target.stride = stride;
        target.frameWidth = bg.width;
        target.frameHeight = bg.height;
        target.x = l.boxX;
        target.y = l.boxY;
        target.width = l.boxWidth;
        target.height = l.boxHeight;
        target.clipLeft = px0;
        target.clipTop = py0;
        target.clipRight = px1;
        target.clipBottom = py1;
        target.over = l.pictureAlpha;
        drawer.draw(picture, shown, target);
    }
    const PixelsView& cap = l.caption;
    if (cap.isEmpty())
        return;
    const int cx0 = clamp(l.captionX, 0, bg.width),
              cx1 = clamp(l.captionX + cap.width, 0, bg.width);
    const int cy0 = clamp(l.captionY, 0, bg.height);
    const int cy1 = clamp(l.captionY + cap.height, 0, bg.height);
    for (int y = cy0; y < cy1; ++y)
        blendOverRow(cap.row(y - l.captionY) + (cx0 - l.captionX), out + y * stride + cx0,
                     cx1 - cx0);
}

} // namespace velmix::fx
