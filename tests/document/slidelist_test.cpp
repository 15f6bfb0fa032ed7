/*
 * Tests SlideList, an ordered list of unique paths compared byte for byte. move places the
 * selected slides before a target index and returns their new indexes. remove drops the given
 * indexes, highest first, and returns the removed paths. Paths are one-letter strings, so each
 * order reads as a word.
 */
#include "document/slidelist.h"

#include <gtest/gtest.h>

using namespace velmix;

namespace {

// Each letter becomes one path; an empty argument gives an empty list.
SlideList listOf(const QByteArray& letters) {
    SlideList list;
    for (char c : letters)
        list.append(QByteArray(1, c));
    return list;
}

// Joining the one-letter paths spells the order, such as ABCDE.
QByteArray letters(const SlideList& list) {
    return list.paths().join();
}

} // namespace

TEST(SlideList, DropMovesTheSelectionAsTheStripDoes) {
    struct Case {
        const char* name;
        QList<int> selected;
        int target;
        QByteArray order;
        QList<int> newIndexes;
    };
    const Case cases[] = {
        {"B and D on A", {1, 3}, 0, "BDACE", {0, 1}},
        {"B and D past the end", {1, 3}, 5, "ACEBD", {3, 4}},
        {"D and B (selection order) on A", {3, 1}, 0, "BDACE", {0, 1}},
        {"B on E", {1}, 4, "ACDEB", {4}},
        {"D on B", {3}, 1, "ADBCE", {1}},
        {"A and E on C: E lands before A", {0, 4}, 2, "BCEAD", {3, 2}},
        {"B on itself", {1}, 1, "ABCDE", {1}},
        {"nothing selected", {}, 2, "ABCDE", {}},
        {"target beyond the count", {0}, 99, "BCDEA", {4}},
        {"stale index ignored", {7, 2}, 0, "CABDE", {0}},
    };
    for (const Case& c : cases) {
        SlideList list = listOf("ABCDE");
        const QList<int> moved = list.move(c.selected, c.target);
        EXPECT_EQ(letters(list), c.order) << c.name;
        EXPECT_EQ(moved, c.newIndexes) << c.name;
        // Every returned index points at a slide of the expected order.
        for (int i = 0; i < moved.size(); ++i)
            EXPECT_TRUE(c.order.contains(list.at(moved[i]))) << c.name;
    }
}

TEST(SlideList, IdentityIsTheExactPath) {
    SlideList list;
    EXPECT_TRUE(list.append("/p/A.jpg"));
    EXPECT_FALSE(list.append("/p/A.jpg"));
    EXPECT_TRUE(list.append("/p/a.jpg"));  // letter case counts
    EXPECT_TRUE(list.append("/p//A.jpg")); // no normalisation
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.indexOf("/p/a.jpg"), 1);
}

TEST(SlideList, RemoveTakesHighestIndexFirstAndIgnoresStaleIndexes) {
    SlideList list = listOf("ABCDE");
    // Duplicates, 9 and -1 are skipped; the removed paths come back highest index first: E, then
    // B.
    EXPECT_EQ(list.remove({1, 4, 1, 9, -1}), (QList<QByteArray>{"E", "B"}));
    EXPECT_EQ(letters(list), "ACD");
}
