// The effects as the web show's page calls them: an effect is made by its kind, given its
// settings, and draws one frame from two pictures in the module's memory. The effects work on
// the native 0xAARRGGBB pixels (some mix in fixed colours), while the page's pictures are RGBA
// bytes: pictures are turned into the native order once when a change begins, and each frame
// back into the page's order as it is finished.
#include "effects/effect.h"

using velmix::fx::Effect;

namespace {

// Red and blue change places; the alpha byte is set, as the native RGB32 frame has it.
inline uint32_t swapRedBlue(uint32_t p) {
    return (p & 0x0000ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu) | 0xff000000u;
}

} // namespace

extern "C" {

__attribute__((export_name("toNativeOrder"))) void toNativeOrder(uint32_t* pixels, int count) {
    for (int i = 0; i < count; ++i)
        pixels[i] = swapRedBlue(pixels[i]);
}

__attribute__((export_name("createEffect"))) Effect* createEffect(int kind) {
    if (kind < 0 || kind >= velmix::fx::kKindCount)
        return nullptr;
    return velmix::fx::createEffect(velmix::fx::Kind(kind));
}

__attribute__((export_name("destroyEffect"))) void destroyEffect(Effect* effect) {
    delete effect;
}

__attribute__((export_name("setValues"))) void setValues(Effect* effect, const int* values,
                                                         int count) {
    effect->setValues(values, count);
}

__attribute__((export_name("startEffect"))) void startEffect(Effect* effect) {
    effect->start();
}

__attribute__((export_name("renderFrame"))) void renderFrame(Effect* effect, const uint32_t* from,
                                                             const uint32_t* to, uint32_t* out,
                                                             int width, int height,
                                                             double progress) {
    const velmix::fx::Frame frame{from, to, out, width, width, width, width, height, progress};
    effect->render(frame);
    toNativeOrder(out, width * height);
}
}
