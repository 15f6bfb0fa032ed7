// The effects as the web show's page calls them: an effect is made by its kind, given its
// settings, and draws one frame from two RGBA pictures in the module's memory. Every channel is
// mixed alike, so the page's RGBA byte order gives the same bytes as the native RGB32 frame.
#include "effects/effect.h"

using velmix::fx::Effect;

extern "C" {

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
    // The fourth byte is the page's alpha: every pixel stays opaque, as the native RGB32 frame.
    const int count = width * height;
    for (int i = 0; i < count; ++i)
        out[i] |= 0xff000000u;
}
}
