#pragma once
// A slide's motion (pan and zoom): the part of the picture that is shown moves from a start
// rectangle to an end rectangle over the slide's time. Rectangles are fractions of the picture,
// so any resolution of the same photo gives the same motion. Plain C++: the same model serves
// the editor, the players, the video export, the web page and the Windows player; like every
// file here it needs no library, so it builds freestanding for WebAssembly.

namespace velmix::fx {

// Fractions of the picture's width and height; a valid rectangle lies inside [0, 1] x [0, 1]
// and has a width and height above zero.
struct RelativeRect {
    double left = 0, top = 0, width = 1, height = 1;
    friend bool operator==(const RelativeRect&, const RelativeRect&) = default;
};

enum class Easing {
    Linear,       // "linear"
    Smooth,       // "smooth": starts and ends slowly
    HoldThenMove, // "hold": still for the first third, then moves smoothly
};

struct Motion {
    RelativeRect start, end;
    Easing easing = Easing::Smooth;
    friend bool operator==(const Motion&, const Motion&) = default;
};

// The eased fraction of the way for a time fraction t (clamped to [0, 1]).
double easedProgress(Easing easing, double t);
// The shown rectangle at time fraction t of the motion.
RelativeRect motionRectAt(const Motion& motion, double t);
// The rectangle shrunk and moved as little as needed to lie inside the picture (a width or
// height below 1/10000, or not a number, is mended).
RelativeRect keptInside(RelativeRect rect);

} // namespace velmix::fx
