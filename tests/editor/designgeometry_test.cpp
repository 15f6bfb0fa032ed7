#include "editor/canvas/designgeometry.h"

#include <gtest/gtest.h>

namespace velmix::design {
namespace {

TEST(DesignGeometry, GripUnderThePoint) {
    const QRect r(100, 50, 41, 21); // right edge x 140, bottom y 70, middle 120, 60
    struct Case {
        QPoint p;
        Grip grip;
    } cases[] = {
        {{100, 50}, Grip::TopLeft},    {{98, 48}, Grip::TopLeft},      {{97, 50}, Grip::None},
        {{120, 50}, Grip::Top},        {{140, 50}, Grip::TopRight},    {{142, 52}, Grip::TopRight},
        {{140, 60}, Grip::Right},      {{140, 70}, Grip::BottomRight}, {{120, 72}, Grip::Bottom},
        {{100, 70}, Grip::BottomLeft}, {{100, 60}, Grip::Left},        {{110, 55}, Grip::Body},
        {{139, 65}, Grip::Body},       {{143, 60}, Grip::None},        {{120, 73}, Grip::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x() << "," << c.p.y());
        EXPECT_EQ(gripAt(r, c.p), c.grip);
    }
    EXPECT_EQ(handleRects(r).size(), 8);
    for (const QRect& h : handleRects(r))
        EXPECT_EQ(h.size(), QSize(kHandleSize, kHandleSize));
}

TEST(DesignGeometry, DraggingMovesOrSizes) {
    const QSize slide(800, 600);
    const QRect start(100, 100, 200, 100);
    struct Case {
        Grip grip;
        QPoint delta;
        QRect expected;
    } cases[] = {
        {Grip::None, {30, 30}, start},
        {Grip::Body, {30, -20}, {130, 80, 200, 100}},
        {Grip::Right, {15, 99}, {100, 100, 215, 100}},
        {Grip::Left, {-10, 5}, {90, 100, 210, 100}},
        {Grip::Top, {7, -40}, {100, 60, 200, 140}},
        {Grip::Bottom, {0, 25}, {100, 100, 200, 125}},
        {Grip::TopLeft, {10, 10}, {110, 110, 190, 90}},
        {Grip::BottomRight, {-50, -50}, {100, 100, 150, 50}},
        {Grip::TopRight, {20, 20}, {100, 120, 220, 80}},
        {Grip::BottomLeft, {20, 20}, {120, 100, 180, 120}},
        // An edge dragged past the opposite one stops one pixel short of it.
        {Grip::Left, {500, 0}, {299, 100, 1, 100}},
        {Grip::Bottom, {0, -300}, {100, 100, 200, 1}},
        // Moves keep 8 pixels inside the slide.
        {Grip::Body, {-1000, 0}, {-192, 100, 200, 100}},
        {Grip::Body, {1000, 1000}, {792, 592, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.grip));
        EXPECT_EQ(dragged(start, c.grip, c.delta, slide), c.expected);
    }
}

TEST(DesignGeometry, MovesKeepAGraspablePartInside) {
    const QSize slide(800, 600);
    struct Case {
        QRect start;
        QPoint delta;
        QRect expected;
    } cases[] = {
        {{0, 0, 100, 50}, {1, 1}, {1, 1, 100, 50}},
        {{0, 0, 100, 50}, {-8, 0}, {-8, 0, 100, 50}},
        {{0, 0, 100, 50}, {-200, -200}, {-92, -42, 100, 50}},
        // A control smaller than the margin stays wholly inside.
        {{10, 10, 4, 3}, {-100, 1000}, {0, 597, 4, 3}},
        // Already further out (stored bounds): may come back, never goes further.
        {{-500, 10, 100, 50}, {-1, 0}, {-500, 10, 100, 50}},
        {{-500, 10, 100, 50}, {8, 0}, {-492, 10, 100, 50}},
        // Larger than the slide: still moves, keeps 8 pixels in.
        {{0, 0, 2000, 1000}, {-3000, 0}, {-1992, 0, 2000, 1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moved(c.start, c.delta, slide), c.expected);
}

TEST(DesignGeometry, ResizingNeverBelowOnePixel) {
    EXPECT_EQ(resized({5, 6, 10, 10}, {1, 0}), QRect(5, 6, 11, 10));
    EXPECT_EQ(resized({5, 6, 10, 10}, {0, -1}), QRect(5, 6, 10, 9));
    EXPECT_EQ(resized({5, 6, 1, 1}, {-1, -1}), QRect(5, 6, 1, 1));
}

TEST(DesignGeometry, CentringTruncatesTowardZero) {
    const QSize slide(800, 600);
    struct Case {
        QRect r;
        bool h, v;
        QRect expected;
    } cases[] = {
        {{8, 8, 101, 20}, true, true, {349, 290, 101, 20}},
        {{8, 8, 101, 20}, true, false, {349, 8, 101, 20}},
        {{8, 8, 101, 20}, false, true, {8, 290, 101, 20}},
        {{8, 8, 101, 20}, false, false, {8, 8, 101, 20}},
        // Wider than the slide: (800 - 901) / 2 = -50 (toward zero), not -51.
        {{0, 0, 901, 20}, true, false, {-50, 0, 901, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centred(c.r, slide, c.h, c.v), c.expected);
}

} // namespace
} // namespace velmix::design
