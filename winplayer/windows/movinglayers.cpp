/*
 * Loads one moving slide's layers and draws them at any point in its motion. load first frees any
 * earlier layers, then decodes the background, picture and optional caption from the package into
 * heap pixel buffers. Layers that carry alpha are unstacked into premultiplied pixels. load then
 * gives views of these buffers, with the slide's geometry, to slide_, so the buffers must stay
 * alive until clear. draw only forwards to slide_ while a load has succeeded.
 */
#include "movinglayers.h"

#include <new>
#include <stdio.h>

using velmix::winshow::Entry;

uint32_t* MovingLayers::read(const velmix::winshow::Package& package, PictureDecoder& decoder,
                             const char* name, int width, int height) {
    Entry entry;
    const char* error = nullptr;
    // Returns null for a non-positive size or a missing entry, before anything is allocated.
    if (width <= 0 || height <= 0 || !package.find(name, &entry))
        return nullptr;
    uint32_t* pixels = new (std::nothrow) uint32_t[size_t(width) * size_t(height)];
    // A failed allocation leaves pixels null, and that null is returned. A failed decode frees the
    // buffer so that no partly decoded pixels are returned.
    if (pixels && !decoder.decode(entry.data, entry.size, width, height, pixels, &error)) {
        delete[] pixels;
        return nullptr;
    }
    return pixels;
}

void MovingLayers::clear() {
    delete[] background_;
    delete[] picture_;
    delete[] caption_;
    background_ = picture_ = caption_ = nullptr;
    active_ = false;
}

// Layers with alpha travel as their colours above their alpha: read at twice the height, then
// turned into premultiplied pixels in place of the stacked ones.
static uint32_t* unstacked(uint32_t* stacked, int width, int height) {
    if (!stacked)
        return nullptr;
    uint32_t* pixels = new (std::nothrow) uint32_t[size_t(width) * size_t(height)];
    if (pixels)
        velmix::web::unstackAlpha(stacked, width, height, pixels);
    delete[] stacked;
    return pixels;
}

bool MovingLayers::load(const velmix::winshow::Package& package, PictureDecoder& decoder,
                        const velmix::winshow::ShowInfo& show, int index) {
    // Freeing first lets load be called again for each slide without leaking the previous slide's
    // buffers.
    clear();
    const velmix::winshow::SlideSettings* own = velmix::winshow::slideSettings(show, index);
    if (!own || !own->isMoving())
        return false;
    char name[48];
    snprintf(name, sizeof name, "slides/%04d", index);
    background_ = read(package, decoder, name, show.width, show.height);
    snprintf(name, sizeof name, "slides/%04d.picture", index);
    const int pw = own->picture[0], ph = own->picture[1];
    // An alpha picture is stored with its colours above its alpha, so a 100×50 picture is read at
    // 100×100 and then unstacked to 100×50.
    picture_ = own->pictureAlpha ? unstacked(read(package, decoder, name, pw, ph * 2), pw, ph)
                                 : read(package, decoder, name, pw, ph);
    const int cw = own->caption[2], ch = own->caption[3];
    // The caption is optional. If it is declared but cannot be read, the whole load fails.
    if (cw > 0 && ch > 0) {
        snprintf(name, sizeof name, "slides/%04d.caption", index);
        caption_ = unstacked(read(package, decoder, name, cw, ch * 2), cw, ch);
        if (!caption_) {
            clear();
            return false;
        }
    }
    if (!background_ || !picture_) {
        clear();
        return false;
    }
    velmix::web::MovingGeometry g;
    for (int i = 0; i < 4; ++i) {
        g.box[i] = own->box[i];
        g.clip[i] = own->clip[i];
    }
    g.captionX = own->caption[0];
    g.captionY = own->caption[1];
    g.pictureAlpha = own->pictureAlpha;
    for (int i = 0; i < 9; ++i)
        g.motion[i] = own->motion[i];
    auto view = [](const uint32_t* p, int w, int h) {
        // Rows are packed, so the stride equals the width. A missing caption is passed as an empty
        // view.
        return p ? velmix::fx::PixelsView{p, w, w, h} : velmix::fx::PixelsView{};
    };
    slide_.set(view(background_, show.width, show.height), view(picture_, pw, ph),
               view(caption_, cw, ch), g);
    // width_ is the output row width that draw hands to slide_.
    width_ = show.width;
    active_ = true;
    return true;
}

void MovingLayers::draw(double t, uint32_t* out) {
    if (active_)
        slide_.draw(t, out, width_);
}
