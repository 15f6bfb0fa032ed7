// Moving slides as the web show's page calls them: the page hands over a slide's layers as RGBA
// bytes in the module's memory (made with `allocate`), the module keeps them in its own order
// and draws the slide at any time of its motion.
#include "webshow/movingslide.h"

using velmix::web::MovingGeometry;
using velmix::web::MovingSlide;

namespace {

inline uint32_t nativePixel(uint32_t p) {
    return (p & 0x0000ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu) | 0xff000000u;
}

void toNative(uint32_t* pixels, int count) {
    for (int i = 0; i < count; ++i)
        pixels[i] = nativePixel(pixels[i]);
}

// A layer the page stored with its alpha below its colours: turned into premultiplied pixels in
// a buffer of its own; the stacked one is released.
uint32_t* unstacked(uint32_t* stacked, int width, int height) {
    if (!stacked)
        return nullptr;
    toNative(stacked, width * height * 2);
    uint32_t* pixels = new uint32_t[size_t(width) * size_t(height)];
    velmix::web::unstackAlpha(stacked, width, height, pixels);
    delete[] stacked;
    return pixels;
}

struct PageMovingSlide {
    MovingSlide slide;
    uint32_t* background = nullptr;
    uint32_t* picture = nullptr;
    uint32_t* caption = nullptr;
    ~PageMovingSlide() {
        delete[] background;
        delete[] picture;
        delete[] caption;
    }
};

velmix::fx::PixelsView view(const uint32_t* pixels, int width, int height) {
    return pixels ? velmix::fx::PixelsView{pixels, width, width, height} : velmix::fx::PixelsView{};
}

} // namespace

extern "C" {

// The layers (each from `allocate`, or null; the slide owns them from now on) and the geometry:
// background width and height, picture width and height, caption width and height, box (4),
// clip (4), caption x and y, picture alpha (0 or 1), motion (9).
__attribute__((export_name("createMovingSlide"))) PageMovingSlide*
createMovingSlide(uint32_t* background, uint32_t* picture, uint32_t* caption, const int* g) {
    auto* s = new PageMovingSlide;
    const int w = g[0], h = g[1], pw = g[2], ph = g[3], cw = g[4], ch = g[5];
    MovingGeometry geometry;
    for (int i = 0; i < 4; ++i) {
        geometry.box[i] = g[6 + i];
        geometry.clip[i] = g[10 + i];
    }
    geometry.captionX = g[14];
    geometry.captionY = g[15];
    geometry.pictureAlpha = g[16] != 0;
    for (int i = 0; i < 9; ++i)
        geometry.motion[i] = g[17 + i];
    s->background = background;
    toNative(background, w * h);
    if (geometry.pictureAlpha) {
        s->picture = unstacked(picture, pw, ph);
    } else {
        s->picture = picture;
        if (picture)
            toNative(picture, pw * ph);
    }
    s->caption = unstacked(caption, cw, ch);
    s->slide.set(view(s->background, w, h), view(s->picture, pw, ph), view(s->caption, cw, ch),
                 geometry);
    return s;
}

__attribute__((export_name("destroyMovingSlide"))) void destroyMovingSlide(PageMovingSlide* s) {
    delete s;
}

// The slide at time fraction t of its motion, in the module's own pixel order (as the effects
// take their pictures).
__attribute__((export_name("drawMovingSlide"))) void drawMovingSlide(PageMovingSlide* s, double t,
                                                                     uint32_t* out) {
    s->slide.draw(t, out, s->slide.width());
}
}
