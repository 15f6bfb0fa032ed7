#pragma once
// A moving slide as the web page and the Windows player draw it from the layers they carry:
// plain C++ over the pixel core, built natively (tests), for WebAssembly and for Windows, so
// every target composes the same bits. The geometry and the motion come from the show's
// settings (webshow/motionlayers.h writes them).
#include "effects/motion.h"
#include "effects/slidelayers.h"

namespace velmix::web {

// The motion as the settings carry it: two rectangles in ten-thousandths of the picture, then
// the easing's number (fx::Easing's order). Read as the project's stored text is read.
fx::Motion motionFromUnits(const int units[9]);

struct MovingGeometry {
    int box[4] = {};  // x, y, width, height of the picture's laid-out box
    int clip[4] = {}; // left, top, right, bottom (exclusive) of its visible part
    int captionX = 0, captionY = 0;
    bool pictureAlpha = false;
    int motion[9] = {0, 0, 10000, 10000, 0, 0, 10000, 10000, 1};
};

class MovingSlide {
public:
    // The pixels (native 0xAARRGGBB order; picture and caption premultiplied) stay the caller's
    // and must outlive this object. The picture or the caption may be empty.
    void set(const fx::PixelsView& background, const fx::PixelsView& picture,
             const fx::PixelsView& caption, const MovingGeometry& geometry);
    int width() const { return layers_.background.width; }
    int height() const { return layers_.background.height; }
    // The slide at time fraction t of its motion into `out` (the background's size).
    void draw(double t, uint32_t* out, ptrdiff_t stride);

private:
    fx::SlideLayers layers_;
    fx::PicturePyramid pyramid_;
    fx::Motion motion_;
    fx::MovingPictureDrawer drawer_;
};

// A picture with alpha as the show carries it (webshow/motionlayers.h: the premultiplied colours
// above, the alpha as grey below, in native order, `height` being the picture's own height) back
// into premultiplied pixels.
void unstackAlpha(const uint32_t* stacked, int width, int height, uint32_t* out);

} // namespace velmix::web
