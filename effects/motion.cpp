/*
 * Computes the shown rectangle of a pan-and-zoom at a time fraction. easedProgress clamps t and
 * shapes it by the easing, motionRectAt interpolates each of the four fields between start and end
 * by that progress, and keptInside then mends the result so it lies inside the picture.
 */
#include "effects/motion.h"

namespace velmix::fx {
namespace {

constexpr double kMinSize = 1.0 / 10000;

double clampTo(double v, double low, double high) {
    if (!(v >= low)) // also catches a NaN
        return low;
    return v > high ? high : v;
}

double smoothStep(double t) {
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

double easedProgress(Easing easing, double t) {
    t = clampTo(t, 0.0, 1.0);
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::HoldThenMove:
        // The first third returns 0; the rest is stretched to 0..1, so t = 2/3 gives
        // smoothStep(0.5) = 0.5.
        return t < 1.0 / 3.0 ? 0.0 : smoothStep((t - 1.0 / 3.0) * 1.5);
    case Easing::Smooth:
        break;
    }
    return smoothStep(t);
}

RelativeRect motionRectAt(const Motion& motion, double t) {
    const double p = easedProgress(motion.easing, t);
    const RelativeRect& a = motion.start;
    const RelativeRect& b = motion.end;
    return keptInside({lerp(a.left, b.left, p), lerp(a.top, b.top, p), lerp(a.width, b.width, p),
                       lerp(a.height, b.height, p)});
}

RelativeRect keptInside(RelativeRect r) {
    r.width = r.width != r.width ? 1.0 : clampTo(r.width, kMinSize, 1.0);
    r.height = r.height != r.height ? 1.0 : clampTo(r.height, kMinSize, 1.0);
    // Width is mended first because left's upper bound uses it: width 0.5, left 0.8 gives left
    // 0.5.
    r.left = clampTo(r.left, 0.0, 1.0 - r.width);
    r.top = clampTo(r.top, 0.0, 1.0 - r.height);
    return r;
}

} // namespace velmix::fx
