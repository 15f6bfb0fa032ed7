/*
 * Checks the strip's pure layout arithmetic against fixed pixel positions: which insertion index
 * or entry lies under a point, and where the insertion line sits relative to a thumbnail box.
 */
#include "editor/strip/striplayout.h"

#include <gtest/gtest.h>

namespace velmix::strip {
namespace {

TEST(StripLayout, InsertionIndexUnderThePoint) {
    // Cells start at kMarginX - kCellGap / 2 = 1 and are kCellWidth = 110 wide.
    const int y = kMarginTop + 50;
    // The insertion index is the cell under x, clamped to 0..count. For example, x = 300 falls in
    // cell (300 - 1) / 110 = 2, and x = 551 gives 5, which the count of 5 still allows.
    struct Case {
        int x, count, expected;
    } cases[] = {
        {0, 5, 0},   {1, 5, 0},    {110, 5, 0},  {111, 5, 1}, {300, 5, 2},
        {551, 5, 5}, {2000, 5, 5}, {2000, 0, 0}, {-40, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(insertionIndex({c.x, y}, c.count), c.expected);
    }
}

TEST(StripLayout, EntryUnderThePoint) {
    EXPECT_EQ(entryAt({50, 50}, 3), 0);
    EXPECT_EQ(entryAt({230, 50}, 3), 2);
    // At x = 340, (340 - 1) / 110 gives cell 3, which is not below a count of 3, so there is no
    // entry.
    EXPECT_EQ(entryAt({340, 50}, 3), -1); // past the last entry
    EXPECT_EQ(entryAt({50, kContentHeight + 1}, 3), -1);
    EXPECT_EQ(entryAt({50, 50}, 0), -1);
}

TEST(StripLayout, InsertionLineAlongTheTopOfTheBox) {
    for (int index : {0, 3}) {
        const QRect box = thumbBox(index);
        const QRect line = insertionLine(index);
        EXPECT_EQ(line.height(), 2);
        EXPECT_EQ(line.bottom() + 1, box.top());
        // The line is 2 pixels high, ends just above the box's top edge, and is inset 10 pixels
        // from each side.
        EXPECT_EQ(line.left(), box.left() + 10);
        EXPECT_EQ(line.right(), box.right() - 10);
    }
}

} // namespace
} // namespace velmix::strip
