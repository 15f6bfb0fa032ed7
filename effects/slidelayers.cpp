/*
 * Composes a slide frame from its layers. The background is copied row by row, the picture is
 * drawn by the drawer into a target clipped to the requested rows, and the premultiplied caption
 * is blended over both. placePicture records the picture's box and clip rectangle. pictureTargetIn
 * turns them into a band's own coordinates, and composeSlideRows uses that target twice: to leave
 * the clipped box out of the background copy, and to tell the drawer where to draw.
 * composeSlideFrame is composeSlideRows over every row of the background.
 */
#include "effects/slidelayers.h"

#include "effects/pixelops.h"

namespace velmix::fx {

VELMIX_KERNEL
void blendOverRow(const uint32_t* __restrict over, uint32_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) {
        // keep is 255 minus the caption pixel's alpha: 0 where the caption is opaque, so the pixel
        // under it is dropped entirely.
        const uint32_t c = over[i], x = out[i], keep = 255u - (c >> 24);
        // x * keep / 255 in 16-bit lanes, rounded: t + (t >> 8) >> 8 divides by 255 exactly.
        uint32_t rb = (x & 0xff00ffu) * keep + 0x800080u;
        // Worked for a channel of 255 with keep 255: 65025 + 128 = 65153, plus 65153 >> 8 = 254
        // gives 65407, and >> 8 gives 255. With keep 0 the same steps give 0.
        rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
        uint32_t ag = ((x >> 8) & 0xff00ffu) * keep + 0x800080u;
        // The alpha and green results already sit in the high byte of each 16-bit lane, so masking
        // alone puts them in place without a shift.
        ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
        // Adding the caption pixel with no multiply relies on it being premultiplied.
        out[i] = c + (rb | ag);
    }
}

void SlideLayers::placePicture(int x, int y, int width, int height, int left, int top, int right,
                               int bottom) {
    boxX = x;
    boxY = y;
    boxWidth = width;
    boxHeight = height;
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
}

PictureTarget pictureTargetIn(const SlideLayers& l, int left, int top, int width, int height,
                              uint32_t* out, ptrdiff_t stride) {
    PictureTarget t;
    t.out = out;
    t.stride = stride;
    t.frameWidth = width;
    t.frameHeight = height;
    t.x = l.boxX - left;
    t.y = l.boxY - top;
    t.width = l.boxWidth;
    t.height = l.boxHeight;
    // The clip is the intersection of the box, the layers' clip and the part, in the part's
    // coordinates. With boxX 100, clipLeft 50 and left 0, it starts at column 100.
    t.clipLeft = clamp(max(l.boxX, l.clipLeft) - left, 0, width);
    // Clamping the right edge from clipLeft keeps the width at zero rather than negative when the
    // rectangles miss each other.
    t.clipRight = clamp(min(l.boxX + l.boxWidth, l.clipRight) - left, t.clipLeft, width);
    t.clipTop = clamp(max(l.boxY, l.clipTop) - top, 0, height);
    t.clipBottom = clamp(min(l.boxY + l.boxHeight, l.clipBottom) - top, t.clipTop, height);
    t.over = l.pictureAlpha;
    return t;
}

void composeSlideFrame(const SlideLayers& layers, const PicturePyramid& picture,
                       const RelativeRect& shown, uint32_t* out, ptrdiff_t stride,
                       MovingPictureDrawer& drawer) {
    composeSlideRows(layers, picture, shown, 0, layers.background.height, out, stride, drawer);
}

void composeSlideRows(const SlideLayers& l, const PicturePyramid& picture,
                      const RelativeRect& shown, int top, int bottom, uint32_t* out,
                      ptrdiff_t stride, MovingPictureDrawer& drawer) {
    const PixelsView& bg = l.background;
    if (bg.isEmpty() || !out)
        return;
    // Rows outside the frame are left as they are.
    const int first = clamp(top, 0, bg.height);
    // out holds row `top`, so when top is negative the skipped rows are stepped over. With top -3,
    // out moves 3 strides down to reach row 0.
    out += (first - top) * stride;
    top = first;
    bottom = clamp(bottom, top, bg.height);
    if (top == bottom)
        return;
    // The part the picture covers is drawn over, so the background is copied around it only.
    const bool hasPicture = picture.levelCount() > 0 && l.boxWidth > 0 && l.boxHeight > 0;
    // The target is built for the band, so py0 and py1 are rows within the band.
    const PictureTarget target = pictureTargetIn(l, 0, top, bg.width, bottom - top, out, stride);
    const int px0 = target.clipLeft, px1 = target.clipRight;
    const int py0 = target.clipTop, py1 = target.clipBottom;
    for (int y = 0; y < bottom - top; ++y) {
        uint32_t* row = out + y * stride;
        const uint32_t* under = bg.row(top + y);
        // The whole row gets the background when nothing is drawn on it, or when the picture has
        // alpha and goes over the background. Otherwise only the columns left and right of the
        // clip are copied.
        if (!hasPicture || l.pictureAlpha || y < py0 || y >= py1) {
            copyPixels(row, under, bg.width);
        } else {
            copyPixels(row, under, px0);
            copyPixels(row + px1, under + px1, bg.width - px1);
        }
    }
    if (hasPicture)
        drawer.draw(picture, shown, target);
    const PixelsView& cap = l.caption;
    if (cap.isEmpty())
        return;
    // The caption is clipped to the frame's width and to the band's rows. cy1 is clamped from cy0
    // so that a caption outside the band gives no rows.
    const int cx0 = clamp(l.captionX, 0, bg.width),
              cx1 = clamp(l.captionX + cap.width, 0, bg.width);
    const int cy0 = clamp(l.captionY, top, bottom);
    const int cy1 = clamp(l.captionY + cap.height, cy0, bottom);
    // Each row reads caption row y - captionY, starting at column cx0 - captionX so that a caption
    // overhanging the left edge is cut.
    for (int y = cy0; y < cy1; ++y)
        blendOverRow(cap.row(y - l.captionY) + (cx0 - l.captionX), out + (y - top) * stride + cx0,
                     cx1 - cx0);
}

} // namespace velmix::fx
