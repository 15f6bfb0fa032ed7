/*
 * Turns an entry index into rectangles, and a content point back into an index, purely from the
 * header's constants; nothing is stored.
 */
#include "editor/strip/striplayout.h"

#include <algorithm>

namespace velmix::strip {

QRect thumbBox(int index) {
    return QRect(kMarginX + index * kCellWidth, kMarginTop, kThumbBox, kThumbBox);
}

QRect textRect(int index) {
    return QRect(kMarginX + index * kCellWidth, kMarginTop + kThumbBox + 3, kThumbBox, kTextHeight);
}

// Cells start half a gap before each box, so cell 0 begins at x 1 and cell 2 spans 221 to 330
// around its box at 226 to 325.
QRect cellRect(int index) {
    return QRect(kMarginX - kCellGap / 2 + index * kCellWidth, 0, kCellWidth, kContentHeight);
}

int contentWidth(int count) {
    return kMarginX * 2 + count * kCellWidth;
}

int entryAt(QPoint p, int count) {
    if (p.x() < cellRect(0).left() || p.y() < 0 || p.y() >= kContentHeight)
        return -1;
    const int index = (p.x() - cellRect(0).left()) / kCellWidth;
    return index < count ? index : -1;
}

// For example x 500 with 3 entries: (500 - 1) / 110 = 4, limited to 3, so a point past the end
// inserts after the last entry.
int insertionIndex(QPoint p, int count) {
    const int x = p.x() - cellRect(0).left();
    if (x < 0)
        return 0;
    return std::min(x / kCellWidth, count);
}

QRect insertionLine(int index) {
    const QRect box = thumbBox(index);
    return QRect(box.left() + 10, box.top() - 2, box.width() - 20, 2);
}

} // namespace velmix::strip
