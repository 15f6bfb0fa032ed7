#include "editor/canvas/designgeometry.h"

#include <algorithm>

namespace velmix::design {

namespace {

// The handle centres, in the order of Grip from Left to BottomLeft.
QList<QPoint> handleCentres(QRect r) {
    const int left = r.x(), top = r.y();
    const int right = r.x() + r.width() - 1, bottom = r.y() + r.height() - 1;
    const int midX = r.x() + (r.width() - 1) / 2, midY = r.y() + (r.height() - 1) / 2;
    return {{left, midY},  {left, top},     {midX, top},    {right, top},
            {right, midY}, {right, bottom}, {midX, bottom}, {left, bottom}};
}

// The range a moved coordinate may take: `keep` pixels of `length` inside [0, extent], widened
// to include `current` so a control that is already further out is not pulled in by a jump.
int clampAxis(int wanted, int current, int length, int extent) {
    const int keep = std::min({kKeepInside, std::max(length, 1), std::max(extent, 1)});
    const int lo = std::min(keep - length, current);
    const int hi = std::max(extent - keep, current);
    return std::clamp(wanted, lo, hi);
}

} // namespace

QList<QRect> handleRects(QRect bounds) {
    QList<QRect> rects;
    for (QPoint c : handleCentres(bounds))
        rects.append(
            QRect(c.x() - kHandleSize / 2, c.y() - kHandleSize / 2, kHandleSize, kHandleSize));
    return rects;
}

Grip gripAt(QRect bounds, QPoint p) {
    const QList<QRect> handles = handleRects(bounds);
    for (int i = 0; i < handles.size(); ++i)
        if (handles[i].contains(p))
            return static_cast<Grip>(int(Grip::Left) + i);
    return bounds.contains(p) ? Grip::Body : Grip::None;
}

QRect moved(QRect start, QPoint delta, QSize slide) {
    const int x = clampAxis(start.x() + delta.x(), start.x(), start.width(), slide.width());
    const int y = clampAxis(start.y() + delta.y(), start.y(), start.height(), slide.height());
    return QRect(QPoint(x, y), start.size());
}

QRect resized(QRect start, QSize delta) {
    return QRect(start.topLeft(), QSize(std::max(1, start.width() + delta.width()),
                                        std::max(1, start.height() + delta.height())));
}

QRect dragged(QRect start, Grip grip, QPoint delta, QSize slide) {
    if (grip == Grip::None)
        return start;
    if (grip == Grip::Body)
        return moved(start, delta, slide);
    // Edges as exclusive right and bottom, so width = right - left.
    int left = start.x(), top = start.y();
    int right = start.x() + start.width(), bottom = start.y() + start.height();
    const bool movesLeft = grip == Grip::Left || grip == Grip::TopLeft || grip == Grip::BottomLeft;
    const bool movesRight =
        grip == Grip::Right || grip == Grip::TopRight || grip == Grip::BottomRight;
    const bool movesTop = grip == Grip::Top || grip == Grip::TopLeft || grip == Grip::TopRight;
    const bool movesBottom =
        grip == Grip::Bottom || grip == Grip::BottomLeft || grip == Grip::BottomRight;
    if (movesLeft)
        left = std::min(left + delta.x(), right - 1);
    if (movesRight)
        right = std::max(right + delta.x(), left + 1);
    if (movesTop)
        top = std::min(top + delta.y(), bottom - 1);
    if (movesBottom)
        bottom = std::max(bottom + delta.y(), top + 1);
    return QRect(left, top, right - left, bottom - top);
}

QRect centred(QRect bounds, QSize slide, bool horizontally, bool vertically) {
    // C++ integer division truncates toward zero, as the alignment does.
    if (horizontally)
        bounds.moveLeft((slide.width() - bounds.width()) / 2);
    if (vertically)
        bounds.moveTop((slide.height() - bounds.height()) / 2);
    return bounds;
}

} // namespace velmix::design
