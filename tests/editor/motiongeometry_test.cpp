// The Motion dialog's arithmetic: grabbing, dragging and sizing the rectangles, the presets, and
// the part of the picture a box of another shape shows.
#include "editor/dialogs/motiongeometry.h"

#include <gtest/gtest.h>

using namespace velmix;
using namespace velmix::motion;

namespace {

// Compares each field to within 1e-9, so sums such as 0.2 + 0.1 count as equal to 0.3; `what`
// names the case that failed.
void expectNear(const fx::RelativeRect& a, const fx::RelativeRect& b, const char* what) {
    EXPECT_NEAR(a.left, b.left, 1e-9) << what;
    EXPECT_NEAR(a.top, b.top, 1e-9) << what;
    EXPECT_NEAR(a.width, b.width, 1e-9) << what;
    EXPECT_NEAR(a.height, b.height, 1e-9) << what;
}

} // namespace

TEST(MotionGeometry, GripsDragsAndSizes) {
    const fx::RelativeRect r{0.2, 0.2, 0.5, 0.4};
    const QSizeF reach(0.02, 0.02);
    // The reach is 0.02 in each direction. (0.21, 0.19) lies within it of the top-left corner
    // (0.2, 0.2). (0.7, 0.6) is exactly the bottom-right corner, at 0.2 + 0.5 and 0.2 + 0.4. A
    // point inside but away from every corner grabs the body, and (0.9, 0.9), outside the
    // rectangle, grabs nothing.
    EXPECT_EQ(gripAt(r, {0.21, 0.19}, reach), Grip::TopLeft);
    EXPECT_EQ(gripAt(r, {0.7, 0.6}, reach), Grip::BottomRight);
    EXPECT_EQ(gripAt(r, {0.69, 0.21}, reach), Grip::TopRight);
    EXPECT_EQ(gripAt(r, {0.4, 0.4}, reach), Grip::Body);
    EXPECT_EQ(gripAt(r, {0.9, 0.9}, reach), Grip::None);

    // In each case the rectangle is kept inside the unit square. A body move of (0.9, 0.9) stops
    // at left 1 − 0.5 and top 1 − 0.4, keeping the size. A bottom-right drag of (1, 1) stops at
    // the right and bottom edges, so the width is 1 − 0.2 = 0.8. Dragging the top-right corner by
    // (−1, 1) shrinks the width to kMinSide, and the top stops at 0.55, leaving a height of 0.05.
    struct Case {
        const char* what;
        Grip grip;
        QPointF delta;
        fx::RelativeRect expected;
    } cases[] = {
        {"moved", Grip::Body, {0.1, -0.1}, {0.3, 0.1, 0.5, 0.4}},
        {"moved only up to the edge", Grip::Body, {0.9, 0.9}, {0.5, 0.6, 0.5, 0.4}},
        {"sized from the lower right", Grip::BottomRight, {-0.1, 0.1}, {0.2, 0.2, 0.4, 0.5}},
        {"sized past the picture's edge", Grip::BottomRight, {1, 1}, {0.2, 0.2, 0.8, 0.8}},
        {"sized from the upper left", Grip::TopLeft, {-0.5, -0.5}, {0, 0, 0.7, 0.6}},
        {"never below the smallest side", Grip::TopRight, {-1, 1}, {0.2, 0.55, kMinSide, 0.05}},
        {"the lower left", Grip::BottomLeft, {0.1, -0.1}, {0.3, 0.2, 0.4, 0.3}},
        {"nothing grabbed", Grip::None, {0.3, 0.3}, r},
    };
    for (const Case& c : cases)
        expectNear(dragged(r, c.grip, c.delta), c.expected, c.what);
}

TEST(MotionGeometry, PresetsAndTheBoxShape) {
    // The zoom-in preset starts from the whole picture. The zoom-out preset is the same motion
    // with its ends swapped, and the two pans mirror each other.
    const fx::Motion in = presetMotion(Preset::ZoomInToCentre, fx::Easing::Linear);
    EXPECT_EQ(in.start, (fx::RelativeRect{0, 0, 1, 1}));
    EXPECT_EQ(in.easing, fx::Easing::Linear);
    const fx::Motion out = presetMotion(Preset::ZoomOutFromCentre, fx::Easing::Smooth);
    EXPECT_EQ(out.start, in.end);
    EXPECT_EQ(out.end, in.start);
    const fx::Motion right = presetMotion(Preset::PanLeftToRight, fx::Easing::Smooth);
    const fx::Motion left = presetMotion(Preset::PanRightToLeft, fx::Easing::Smooth);
    EXPECT_LT(right.start.left, right.end.left);
    EXPECT_EQ(left.start, right.end);
    EXPECT_EQ(right.start.width, right.end.width) << "a pan does not zoom";

    // A 4:3 picture in a 16:9 box: the whole picture is narrowed in height about its centre;
    // in a 1:1 box in width. A rectangle of the box's shape stays as it is.
    const QSizeF photo(4000, 3000);
    // Traced: the picture's shape is 4/3 ≈ 1.33, narrower than 16/9 ≈ 1.78. The height kept is
    // (4/3)/(16/9) = 0.75, centred at (1 − 0.75)/2 = 0.125. For a 1:1 box the width kept is
    // 1/(4/3) = 0.75 instead.
    expectNear(narrowedToAspect({0, 0, 1, 1}, photo, 16.0 / 9.0), {0, 0.125, 1, 0.75}, "16:9");
    expectNear(narrowedToAspect({0, 0, 1, 1}, photo, 1.0), {0.125, 0, 0.75, 1}, "square");
    expectNear(narrowedToAspect({0.1, 0.1, 0.5, 0.5}, photo, 4.0 / 3.0), {0.1, 0.1, 0.5, 0.5},
               "same shape");
    // A box aspect of 0 leaves the rectangle unchanged.
    expectNear(narrowedToAspect({0, 0, 1, 1}, photo, 0.0), {0, 0, 1, 1}, "no box");
}
