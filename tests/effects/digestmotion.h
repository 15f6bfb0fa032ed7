#pragma once
// The moving-picture frames every build must agree on: fixed pictures (those of the effects'
// table) moved through pan and zoom motions in a slide's layers (a background, the picture's
// box with a clip, a caption with alpha over it), at several times. Appended to the effects'
// digest lines by every digest program.
#include "digestline.h"
#include "effects/slidelayers.h"

namespace velmix::digest {

struct MotionCase {
    const char* name;
    fx::Motion motion;
};
inline constexpr MotionCase kMotions[] = {
    {"zoom-in", {{0, 0, 1, 1}, {0.375, 0.375, 0.25, 0.25}, fx::Easing::Smooth}},
    {"pan", {{0, 0.1, 0.5, 0.8}, {0.5, 0.1, 0.5, 0.8}, fx::Easing::Linear}},
    {"zoom-out", {{0.3, 0.2, 0.2, 0.3}, {0, 0, 1, 1}, fx::Easing::HoldThenMove}},
};
inline constexpr double kMotionTimes[] = {0.0, 0.25, 0.5, 0.999, 1.0};

// The frame the picture moves in: the box is clipped on one side, and part of the caption lies
// over the picture.
struct MotionFrame {
    int width, height;
    int boxX, boxY, boxWidth, boxHeight;
    int clipRight;
};
inline constexpr MotionFrame kMotionFrames[] = {{160, 90, 10, 5, 140, 80, 130},
                                                {1280, 720, 0, 0, 1280, 720, 1280}};

inline char* formatMotionLine(char* out, const MotionCase& m, const Size& picture,
                              const MotionFrame& frame, double t, uint64_t digest) {
    out = appendText(out, "Motion ");
    out = appendText(out, m.name);
    *out++ = ' ';
    out = appendNumber(out, uint64_t(picture.width));
    *out++ = 'x';
    out = appendNumber(out, uint64_t(picture.height));
    if (picture.alpha)
        *out++ = 'a';
    out = appendText(out, " in ");
    out = appendNumber(out, uint64_t(frame.width));
    *out++ = 'x';
    out = appendNumber(out, uint64_t(frame.height));
    out = appendText(out, " t");
    out = appendNumber(out, uint64_t(t * 1000.0 + 0.5));
    *out++ = ' ';
    out = appendNumber(out, digest, 16, 16);
    *out++ = '\n';
    return out;
}

// Calls visit(motion, picture size, frame, t) for every moving frame, in a fixed order: the
// small frame with every picture, the large one with the full-HD picture only.
template <typename Visit> void forEachMotionFrame(Visit&& visit) {
    for (const MotionFrame& frame : kMotionFrames)
        for (const Size& size : kSizes) {
            if ((frame.width > 200) != size.defaultsOnly)
                continue;
            for (const MotionCase& m : kMotions)
                for (double t : kMotionTimes)
                    visit(m, size, frame, t);
        }
}

// The layers of a frame around a picture's pyramid; `background` and `caption` hold the frame's
// pixels and a 40 x 12 premultiplied caption (made with makePicture).
inline fx::SlideLayers motionLayers(const MotionFrame& frame, const uint32_t* background,
                                    const uint32_t* caption) {
    fx::SlideLayers l;
    l.background = {background, frame.width, frame.width, frame.height};
    l.caption = {caption, 40, 40, 12};
    l.captionX = frame.boxX + 4;
    l.captionY = frame.boxY + frame.boxHeight - 8;
    l.placePicture(frame.boxX, frame.boxY, frame.boxWidth, frame.boxHeight, frame.boxX, frame.boxY,
                   frame.clipRight, frame.boxY + frame.boxHeight);
    return l;
}

} // namespace velmix::digest
