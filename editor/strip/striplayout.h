#pragma once
// Where the slide strip draws its entries: one row of cells from left to right, each a 100 x 100
// thumbnail box with the entry's text beneath. Pure arithmetic in content coordinates (the
// strip's viewport scrolled to 0); tested with tables.
#include <QPoint>
#include <QRect>

namespace velmix::strip {

inline constexpr int kThumbBox = 100;  // the thumbnail box
inline constexpr int kCellGap = 10;    // between two boxes, room for the 3-pixel frame
inline constexpr int kMarginX = 6;     // before the first box
inline constexpr int kMarginTop = 5;   // above the boxes
inline constexpr int kTextHeight = 14; // the info text line under a box
inline constexpr int kCellWidth = kThumbBox + kCellGap;
inline constexpr int kContentHeight = kMarginTop + kThumbBox + 3 + kTextHeight;

// The thumbnail box of entry `index`.
QRect thumbBox(int index);
// The info text's line under the box of entry `index`.
QRect textRect(int index);
// The whole cell of entry `index` (box, text and the gap after it).
QRect cellRect(int index);
// Width of the content for `count` entries.
int contentWidth(int count);

// The entry whose cell holds `p`, or -1.
int entryAt(QPoint p, int count);
// Where a drop at `p` inserts: the cell under the point counted from the left, limited to
// `count` (past the last entry gives `count`).
int insertionIndex(QPoint p, int count);
// The red insertion line for `index`, 2 pixels high along the top edge of the box at that
// index, 10 pixels in from either side; past the last entry, where the next box would be.
QRect insertionLine(int index);

} // namespace velmix::strip
