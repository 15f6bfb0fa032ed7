/*
 * Hit-tests and edits motion rectangles given as fractions of the picture, builds the preset
 * motions, and trims a rectangle to a box's shape. The picture widget calls gripAt on a press and
 * dragged on each move; the preview calls narrowedToAspect.
 */
#include "editor/dialogs/motiongeometry.h"

#include <algorithm>
#include <cmath>

namespace velmix::motion {

Grip gripAt(const fx::RelativeRect& r, QPointF p, QSizeF reach) {
    const double right = r.left + r.width, bottom = r.top + r.height;
    // `reach` is a half-width on each axis, so a corner counts as hit anywhere within a box of
    // twice `reach` around it. Example: with reach 0.0125 and a corner at x 0.2, x 0.21 hits.
    auto near = [&](double x, double y) {
        return std::abs(p.x() - x) <= reach.width() && std::abs(p.y() - y) <= reach.height();
    };
    if (near(r.left, r.top))
        return Grip::TopLeft;
    if (near(right, r.top))
        return Grip::TopRight;
    if (near(r.left, bottom))
        return Grip::BottomLeft;
    if (near(right, bottom))
        return Grip::BottomRight;
    // Points on an edge count as inside.
    if (p.x() >= r.left && p.x() <= right && p.y() >= r.top && p.y() <= bottom)
        return Grip::Body;
    return Grip::None;
}

fx::RelativeRect dragged(const fx::RelativeRect& start, Grip grip, QPointF delta) {
    double left = start.left, top = start.top;
    double right = start.left + start.width, bottom = start.top + start.height;
    switch (grip) {
    case Grip::None:
        return start;
    case Grip::Body: {
        // The delta is clamped so that neither edge leaves 0..1 and the size never changes.
        // Example: left 0.2, right 0.9 and delta 0.3 clamp to 0.1, moving left to 0.3.
        const double dx = std::clamp(delta.x(), -left, 1.0 - right);
        const double dy = std::clamp(delta.y(), -top, 1.0 - bottom);
        return {left + dx, top + dy, start.width, start.height};
    }
    case Grip::TopLeft:
        // Each corner moves only its own two edges, clamped to the picture and to at least
        // kMinSide from the fixed opposite edges. Example: BottomRight with top 0.2, bottom 0.5
        // and delta y −0.4 stops bottom at 0.25.
        left = std::clamp(left + delta.x(), 0.0, right - kMinSide);
        top = std::clamp(top + delta.y(), 0.0, bottom - kMinSide);
        break;
    case Grip::TopRight:
        right = std::clamp(right + delta.x(), left + kMinSide, 1.0);
        top = std::clamp(top + delta.y(), 0.0, bottom - kMinSide);
        break;
    case Grip::BottomLeft:
        left = std::clamp(left + delta.x(), 0.0, right - kMinSide);
        bottom = std::clamp(bottom + delta.y(), top + kMinSide, 1.0);
        break;
    case Grip::BottomRight:
        right = std::clamp(right + delta.x(), left + kMinSide, 1.0);
        bottom = std::clamp(bottom + delta.y(), top + kMinSide, 1.0);
        break;
    }
    return fx::keptInside({left, top, right - left, bottom - top});
}

fx::Motion presetMotion(Preset preset, fx::Easing easing) {
    // A zoom of about 1.4 and a pan across 30 % of the picture: a gentle movement over a few
    // seconds, as slide shows commonly use.
    const fx::RelativeRect whole{0, 0, 1, 1};
    const fx::RelativeRect centre{0.15, 0.15, 0.7, 0.7};
    const fx::RelativeRect left{0, 0.15, 0.7, 0.7};
    const fx::RelativeRect right{0.3, 0.15, 0.7, 0.7};
    switch (preset) {
    case Preset::ZoomInToCentre:
        return {whole, centre, easing};
    case Preset::ZoomOutFromCentre:
        return {centre, whole, easing};
    case Preset::PanLeftToRight:
        return {left, right, easing};
    case Preset::PanRightToLeft:
        // PanRightToLeft leaves the switch and is built after it, so every path returns a motion.
        break;
    }
    return {right, left, easing};
}

fx::RelativeRect narrowedToAspect(const fx::RelativeRect& rect, QSizeF picture, double boxAspect) {
    const double w = rect.width * picture.width(), h = rect.height * picture.height();
    // Zero or negative sizes or aspect, and NaN, fail this test, and the rectangle is given back
    // unchanged.
    if (!(w > 0 && h > 0 && boxAspect > 0))
        return rect;
    fx::RelativeRect r = rect;
    // Example: the whole of a 400 × 300 picture in a square box gives 400 / 300 > 1, so the width
    // becomes 1 × 300 / 400 = 0.75 and left becomes 0.125.
    if (w / h > boxAspect) { // too wide: narrower
        r.width = rect.width * (h * boxAspect / w);
        r.left = rect.left + (rect.width - r.width) / 2;
    } else {
        r.height = rect.height * (w / boxAspect / h);
        r.top = rect.top + (rect.height - r.height) / 2;
    }
    return r;
}

} // namespace velmix::motion
