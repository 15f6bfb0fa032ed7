#pragma once
// A moving slide's layers read from the package (the background "slides/NNNN", the picture
// ".picture" and the caption ".caption", where the settings place them), drawn at any time of
// the slide's motion by the shared pixel core, as the web page draws them.
#include "pictures.h"
#include "webshow/movingslide.h"
#include "winplayer/showinfo.h"
#include "winplayer/showpackage.h"

class MovingLayers {
public:
    MovingLayers() = default;
    MovingLayers(const MovingLayers&) = delete;
    MovingLayers& operator=(const MovingLayers&) = delete;
    ~MovingLayers() { clear(); }

    // Reads slide `index`'s layers; false, with nothing moving, when the slide does not move or
    // its layers cannot be read (the background alone then stands as its frame).
    bool load(const velmix::winshow::Package& package, PictureDecoder& decoder,
              const velmix::winshow::ShowInfo& show, int index);
    bool active() const { return active_; }
    // The slide at time fraction t of its motion into `out` (the show's size).
    void draw(double t, uint32_t* out);
    void clear();

private:
    uint32_t* read(const velmix::winshow::Package& package, PictureDecoder& decoder,
                   const char* name, int width, int height);

    velmix::web::MovingSlide slide_;
    uint32_t* background_ = nullptr;
    uint32_t* picture_ = nullptr;
    uint32_t* caption_ = nullptr;
    int width_ = 0;
    bool active_ = false;
};
