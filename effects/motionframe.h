#pragma once
// Draws a moving picture: the part of the picture a motion shows at one moment, resampled into
// the picture's laid-out box of an output frame. Every target (the players, the video export,
// the web show, the Windows show program) draws a motion's frames with this, so they agree bit
// for bit: coordinates are computed once per row and column in double precision (no
// contraction), and the pixels are mixed with integer weights.
#include "effects/motion.h"
#include "effects/pyramid.h"

namespace velmix::fx {

// The rectangle `shown` (fractions of a picture of pictureWidth x pictureHeight) narrowed about
// its centre to the aspect of a box of boxWidth x boxHeight, so that filling the box does not
// distort the picture. A degenerate size leaves it as it is.
RelativeRect narrowedToAspect(RelativeRect shown, int pictureWidth, int pictureHeight, int boxWidth,
                              int boxHeight);

// Where a moving picture lands in an output frame: the picture's laid-out box (x, y, width,
// height in frame pixels; it may reach outside the frame) and the clip rectangle it is drawn
// inside (left/top inclusive, right/bottom exclusive), both in the frame's coordinates.
struct PictureTarget {
    uint32_t* out = nullptr;
    ptrdiff_t stride = 0; // in pixels
    int frameWidth = 0, frameHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    // A picture with alpha (premultiplied) goes over what the frame holds; else it replaces it.
    bool over = false;
};

// Keeps the working rows from frame to frame (fresh memory is slow to touch). Not safe to use
// from two threads at once.
class MovingPictureDrawer {
public:
    // Fills the visible part of the target's box with `shown` (narrowed to the box's aspect) of
    // the picture: bilinear from the smallest level of the pyramid that is at least the drawn
    // size, or from the full picture when even that is smaller. Nothing is drawn for an empty
    // picture or box.
    void draw(const PicturePyramid& picture, const RelativeRect& shown,
              const PictureTarget& target);

    // The pyramid level draw() would read for these sizes.
    static int levelFor(const PicturePyramid& picture, const RelativeRect& narrowed, int boxWidth,
                        int boxHeight);

private:
    Buffer<int32_t> columns_;  // per drawn column: the left source pixel, relative to the span
    Buffer<uint32_t> weights_; // per drawn column: the right source pixel's weight, 0..256
    Buffer<uint32_t> row_;     // one source row span, mixed vertically
    Buffer<uint32_t> drawn_;   // one drawn row, before it goes over the frame
};

} // namespace velmix::fx
