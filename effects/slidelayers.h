#pragma once
// A slide drawn in layers, so that a moving picture redraws only what moves: the background
// (everything under the picture: frame and fill), the picture through its motion, and the
// caption, kept with its alpha, over it. The layers are made once per slide by whoever lays the
// slide out (render/ with QPainter natively; the show programs ship them drawn); the frames are
// composed here, the same bits on every target.
#include "effects/motionframe.h"

namespace velmix::fx {

struct SlideLayers {
    // The whole slide area without the picture and the caption; sets the frame's size.
    PixelsView background;
    // Premultiplied ARGB32, drawn over the picture with its top-left corner at (captionX,
    // captionY) of the area; empty when there is no caption.
    PixelsView caption;
    int captionX = 0, captionY = 0;
    // The picture's laid-out box in the area (as the still slide places it) and the rectangle
    // it is clipped to (right and bottom exclusive).
    int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    // The picture has alpha (premultiplied): it goes over the background instead of replacing it.
    bool pictureAlpha = false;

    // Sets the picture's box and its clip rectangle (right and bottom exclusive).
    void placePicture(int x, int y, int width, int height, int left, int top, int right,
                      int bottom);
};

// The picture of `layers` as drawn into the part of the area from (left, top) of width x
// height, held at `out` with `stride` pixels a row: its box moved to the part's corner and
// clipped to the layers' clip, the box and the part.
PictureTarget pictureTargetIn(const SlideLayers& layers, int left, int top, int width, int height,
                              uint32_t* out, ptrdiff_t stride);

// Draws the frame of the slide with `shown` of the picture into `out` (the background's size,
// `stride` pixels a row). The picture may be empty: then the frame is background and caption.
void composeSlideFrame(const SlideLayers& layers, const PicturePyramid& picture,
                       const RelativeRect& shown, uint32_t* out, ptrdiff_t stride,
                       MovingPictureDrawer& drawer);
// Only the rows `top` to `bottom` (exclusive) of that frame, into `out` holding row `top`: a
// band is composed and used while it is still in the cache. Every band is the frame's own bits.
void composeSlideRows(const SlideLayers& layers, const PicturePyramid& picture,
                      const RelativeRect& shown, int top, int bottom, uint32_t* out,
                      ptrdiff_t stride, MovingPictureDrawer& drawer);

// out[i] = over[i] + out[i] * (255 - alpha of over[i]) / 255, rounded; premultiplied pixels.
void blendOverRow(const uint32_t* over, uint32_t* out, int n);

} // namespace velmix::fx
