#include "editor/strip/striplayout.h"

#include <algorithm>
#include <numeric>

namespace velmix::strip {

QRect thumbBox(int index) {
    return QRect(kMarginX + index * kCellWidth, kMarginTop, kThumbBox, kThumbBox);
}

QRect textRect(int index) {
    return QRect(kMarginX + index * kCellWidth, kMarginTop + kThumbBox + 3, kThumbBox, kTextHeight);
}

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

QList<QPair<int, int>> dropMoves(int count, QList<int> selected, int target) {
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // The entries' positions, followed as they move: order[i] is the entry at index i.
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    QList<QPair<int, int>> moves;
    int d = std::clamp(target, 0, count);
    for (int entry : selected) {
        if (entry < 0 || entry >= count)
            continue;
        const int s = int(order.indexOf(entry));
        const int to = d >= count ? count - 1 : d; // beyond the end: appended
        order.removeAt(s);
        order.insert(to, entry);
        moves.append({s, to});
        if (s > d)
            ++d;
    }
    return moves;
}

} // namespace velmix::strip
