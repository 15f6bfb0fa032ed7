#pragma once
// What every digest program does, whatever it runs on: draws every frame of the table with the
// pixel library and hands each output line to `write(text, length)`. Returns the number of
// frames it could not draw (an unknown class name).
#include "digestline.h"
#include "digestmotion.h"
#include "effects/effect.h"

namespace velmix::digest {

// The two pictures of one size, made once per size.
class Pictures {
public:
    ~Pictures() { release(); }
    void ensure(const Size& size) {
        if (current_ == &size)
            return;
        release();
        const size_t n = size_t(size.width) * size_t(size.height);
        from_ = new uint32_t[n];
        to_ = new uint32_t[n];
        out_ = new uint32_t[n];
        makePicture(from_, size.width, size.height, size.alpha, false);
        makePicture(to_, size.width, size.height, size.alpha, true);
        current_ = &size;
    }
    fx::Frame frame(double progress) const {
        const ptrdiff_t w = current_->width;
        return {from_, to_, out_, w, w, w, current_->width, current_->height, progress};
    }

private:
    void release() {
        delete[] from_;
        delete[] to_;
        delete[] out_;
        from_ = to_ = out_ = nullptr;
        current_ = nullptr;
    }
    const Size* current_ = nullptr;
    uint32_t *from_ = nullptr, *to_ = nullptr, *out_ = nullptr;
};

// A new effect set up for the case, or null for an unknown class.
inline fx::Effect* makeEffect(const Case& c) {
    fx::Kind kind;
    if (!fx::kindFromName(c.className, &kind))
        return nullptr;
    fx::Effect* effect = fx::createEffect(kind);
    effect->setValues(c.values, c.count);
    if (c.seed) {
        effect->reseed(c.seed);
        effect->start();
    }
    return effect;
}

// The moving-picture frames: the picture of each size (as the first picture of the effects),
// its pyramid, and the frame composed over the second picture of the frame's size.
template <typename Write> void runMotionDigests(Write&& write) {
    const Size* pictureSize = nullptr;
    const MotionFrame* frameSize = nullptr;
    uint32_t *picture = nullptr, *background = nullptr, *out = nullptr;
    uint32_t caption[40 * 12];
    makePicture(caption, 40, 12, true, true);
    fx::PicturePyramid pyramid;
    fx::MovingPictureDrawer drawer;
    forEachMotionFrame(
        [&](const MotionCase& m, const Size& size, const MotionFrame& frame, double t) {
            if (pictureSize != &size) {
                delete[] picture;
                picture = new uint32_t[size_t(size.width) * size_t(size.height)];
                makePicture(picture, size.width, size.height, size.alpha, false);
                pyramid.build({picture, size.width, size.width, size.height});
                pictureSize = &size;
            }
            if (frameSize != &frame) {
                delete[] background;
                delete[] out;
                background = new uint32_t[size_t(frame.width) * size_t(frame.height)];
                out = new uint32_t[size_t(frame.width) * size_t(frame.height)];
                makePicture(background, frame.width, frame.height, false, true);
                frameSize = &frame;
            }
            fx::SlideLayers layers = motionLayers(frame, background, caption);
            layers.pictureAlpha = size.alpha;
            fx::composeSlideFrame(layers, pyramid, fx::motionRectAt(m.motion, t), out, frame.width,
                                  drawer);
            char line[200];
            const char* end = formatMotionLine(
                line, m, size, frame, t, digestPixels(out, frame.width, frame.width, frame.height));
            write(line, int(end - line));
        });
    delete[] picture;
    delete[] background;
    delete[] out;
}

template <typename Write> int runDigests(Write&& write) {
    Pictures pictures;
    int failures = 0;
    forEachFrame([&](const Case& c, const Size& size, double progress) {
        fx::Effect* effect = makeEffect(c);
        if (!effect) {
            ++failures;
            return;
        }
        pictures.ensure(size);
        const fx::Frame frame = pictures.frame(progress);
        effect->render(frame);
        delete effect;
        char line[200];
        const char* end =
            formatLine(line, c, size, progress,
                       digestPixels(frame.out, frame.outStride, size.width, size.height));
        write(line, int(end - line));
    });
    runMotionDigests(write);
    return failures;
}

// Per effect with its defaults, the time of one frame at `size`: the median of `rounds`
// frames at progress points across the change, after one frame to warm up. `now()` gives
// milliseconds; `write(text, length)` takes lines "<class> <microseconds>".
template <typename Now, typename Write>
void timeEffects(const Size& size, int rounds, Now&& now, Write&& write) {
    Pictures pictures;
    pictures.ensure(size);
    double times[64];
    rounds = rounds < 1 ? 1 : (rounds > 64 ? 64 : rounds);
    for (int k = 0; k < fx::kKindCount; ++k) {
        fx::Effect* effect = fx::createEffect(fx::Kind(k));
        effect->reseed(1);
        effect->start();
        effect->render(pictures.frame(0.5));
        for (int r = 0; r < rounds; ++r) {
            const double start = now();
            effect->render(pictures.frame(0.05 + 0.9 * double(r) / double(rounds)));
            times[r] = now() - start;
        }
        delete effect;
        for (int i = 1; i < rounds; ++i) // insertion sort: a handful of values
            for (int j = i; j > 0 && times[j] < times[j - 1]; --j) {
                const double t = times[j];
                times[j] = times[j - 1];
                times[j - 1] = t;
            }
        char line[120];
        char* end = appendText(line, fx::kindName(fx::Kind(k)));
        *end++ = ' ';
        end = appendNumber(end, uint64_t(times[rounds / 2] * 1000.0 + 0.5));
        *end++ = '\n';
        write(line, int(end - line));
    }
}

} // namespace velmix::digest
