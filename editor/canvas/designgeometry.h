#pragma once
// The arithmetic of the canvas designer: where the grab handles are, what a press hits, how a
// drag or a key moves or sizes a control, and centring a control in the slide. Pure functions;
// every rectangle is in slide coordinates (the slide panel's client area).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmix::design {

// Width of a grab handle, in pixels.
inline constexpr int kHandleSize = 5;
// Part of a moved control that always stays inside the slide, so it can be grabbed again.
inline constexpr int kKeepInside = 8;
// Ctrl+Shift+arrow moves by one grid step.
inline constexpr int kGridStep = 8;

// What a press on a control grabs: its body (moves it) or one of its eight handles (sizes it).
enum class Grip {
    None,
    Body,
    Left,
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft
};

// The eight handles of a control, centred on its corners and edge midpoints, in the order of
// Grip from Left to BottomLeft.
QList<QRect> handleRects(QRect bounds);

// The handle under `p`, or Body when `p` is inside the control, or None.
Grip gripAt(QRect bounds, QPoint p);

// The control's bounds after dragging `grip` by `delta` from `start`: the body moves the whole
// control and keeps part of it inside `slide`; a handle moves its edges, the opposite edges
// staying put and the control keeping at least one pixel of width and height.
QRect dragged(QRect start, Grip grip, QPoint delta, QSize slide);

// Moves by `delta` keeping kKeepInside pixels (or the whole control, when smaller) inside the
// slide; a control that was already further out may come back but not go further.
QRect moved(QRect start, QPoint delta, QSize slide);

// Changes the width and height by `delta`, never below 1 x 1.
QRect resized(QRect start, QSize delta);

// Centres the control in the slide horizontally and/or vertically: left = (slide width - width)
// div 2, truncating toward zero, likewise top.
QRect centred(QRect bounds, QSize slide, bool horizontally, bool vertically);

} // namespace velmix::design
