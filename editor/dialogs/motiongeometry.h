#pragma once
// The arithmetic of the Motion dialog: what a press on the picture grabs, how a drag moves or
// sizes a rectangle, the presets, and the part of the picture a box of another shape shows.
// Pure functions over rectangles in fractions of the picture (effects/motion.h).
#include "effects/motion.h"

#include <QPointF>
#include <QSizeF>

namespace velmix::motion {

// The smallest side a rectangle is sized down to, as a fraction of the picture's.
inline constexpr double kMinSide = 0.05;

enum class Grip { None, Body, TopLeft, TopRight, BottomLeft, BottomRight };

// The corner within `reach` of `p` (corners first, so a small rectangle can still be sized), or
// Body when `p` is inside, or None.
Grip gripAt(const fx::RelativeRect& rect, QPointF p, QSizeF reach);

// The rectangle after dragging `grip` by `delta` from `start`: the body moves it, a corner sizes
// it with the opposite corner fixed. It stays inside the picture and at least kMinSide a side.
fx::RelativeRect dragged(const fx::RelativeRect& start, Grip grip, QPointF delta);

enum class Preset { ZoomInToCentre, ZoomOutFromCentre, PanLeftToRight, PanRightToLeft };
// The preset's rectangles with the given easing.
fx::Motion presetMotion(Preset preset, fx::Easing easing);

// The part of `rect` that a box of aspect `boxAspect` (width / height) shows without distortion
// from a picture of `picture`'s size: the rectangle narrowed about its centre to that aspect.
fx::RelativeRect narrowedToAspect(const fx::RelativeRect& rect, QSizeF picture, double boxAspect);

} // namespace velmix::motion
