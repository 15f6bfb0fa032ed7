/*
 * Rebuilds a moving slide from the numbers and pixels the show carries. set() loads the layers,
 * builds the picture's pyramid and reads the motion; draw() then composes one frame at a time
 * fraction, so set() must run before draw(). unstackAlpha turns a stacked-alpha picture back into
 * premultiplied pixels.
 */
#include "webshow/movingslide.h"

namespace velmix::web {

fx::Motion motionFromUnits(const int units[9]) {
    auto rect = [](const int* u) {
        // Units are ten-thousandths, so 2500 becomes 0.25 of the picture; each rectangle passes
        // through fx::keptInside.
        return fx::keptInside({double(u[0]) / 10000, double(u[1]) / 10000, double(u[2]) / 10000,
                               double(u[3]) / 10000});
    };
    fx::Motion motion;
    motion.start = rect(units);
    motion.end = rect(units + 4);
    // 0 is Linear and 2 is HoldThenMove; 1 or any other number is Smooth.
    motion.easing = units[8] == 0   ? fx::Easing::Linear
                    : units[8] == 2 ? fx::Easing::HoldThenMove
                                    : fx::Easing::Smooth;
    return motion;
}

void MovingSlide::set(const fx::PixelsView& background, const fx::PixelsView& picture,
                      const fx::PixelsView& caption, const MovingGeometry& g) {
    // Cleared first so that nothing of an earlier slide's layers remains.
    layers_ = {};
    layers_.background = background;
    layers_.caption = caption;
    layers_.captionX = g.captionX;
    layers_.captionY = g.captionY;
    layers_.placePicture(g.box[0], g.box[1], g.box[2], g.box[3], g.clip[0], g.clip[1], g.clip[2],
                         g.clip[3]);
    layers_.pictureAlpha = g.pictureAlpha;
    pyramid_.build(picture);
    motion_ = motionFromUnits(g.motion);
}

void MovingSlide::draw(double t, uint32_t* out, ptrdiff_t stride) {
    fx::composeSlideFrame(layers_, pyramid_, fx::motionRectAt(motion_, t), out, stride, drawer_);
}

void unstackAlpha(const uint32_t* stacked, int width, int height, uint32_t* out) {
    // The alpha half starts width*height pixels in. The low byte of each of its grey pixels
    // becomes the top byte, over the colour's low 24 bits.
    const uint32_t* alpha = stacked + ptrdiff_t(width) * height;
    for (ptrdiff_t i = 0, n = ptrdiff_t(width) * height; i < n; ++i)
        out[i] = (stacked[i] & 0x00ffffffu) | (alpha[i] & 0xffu) << 24;
}

} // namespace velmix::web
