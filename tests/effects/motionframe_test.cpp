// The moving picture's pixel work: the rectangle narrowed to the box, the halvings, bilinear
// resampling that moves smoothly by fractions of a pixel, drawing kept inside its clip, the
// caption layer's alpha and the motion's clock.
#include "effects/motionclock.h"
#include "effects/motionframe.h"
#include "effects/slidelayers.h"

#include <gtest/gtest.h>
#include <vector>

using namespace velmix;

namespace {

struct Pixels {
    int width, height;
    std::vector<uint32_t> data;
    Pixels(int w, int h, uint32_t fill = 0) : width(w), height(h), data(size_t(w) * h, fill) {}
    uint32_t& at(int x, int y) { return data[size_t(y) * width + x]; }
    fx::PixelsView view() const { return {data.data(), width, width, height}; }
};

Pixels texture(int w, int h) {
    Pixels p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = 0xff000000u | uint32_t((x * 37 + y * 11) & 255) << 16 |
                         uint32_t((x * 5 + y * 71) & 255) << 8 | uint32_t((x ^ y) & 255);
    return p;
}

fx::PictureTarget targetFor(Pixels& out, int x, int y, int w, int h) {
    fx::PictureTarget t;
    t.out = out.data.data();
    t.stride = out.width;
    t.frameWidth = out.width;
    t.frameHeight = out.height;
    t.x = x;
    t.y = y;
    t.width = w;
    t.height = h;
    t.clipRight = out.width;
    t.clipBottom = out.height;
    return t;
}

int channel(uint32_t p, int shift) {
    return int((p >> shift) & 255u);
}

} // namespace

TEST(MotionFrame, NarrowsTheShownRectangleToTheBoxAboutItsCentre) {
    struct Case {
        fx::RelativeRect shown;
        int pw, ph, bw, bh;
        fx::RelativeRect expected;
    } cases[] = {
        // A 4:3 picture's whole in a 16:9 box: the height narrows to 3/4 about the middle.
        {{0, 0, 1, 1}, 4000, 3000, 1600, 900, {0, 0.125, 1, 0.75}},
        // The same in a 1:1 box: the width narrows.
        {{0, 0, 1, 1}, 4000, 3000, 500, 500, {0.125, 0, 0.75, 1}},
        // Already of the box's shape: unchanged.
        {{0.25, 0.25, 0.5, 0.5}, 4000, 3000, 400, 300, {0.25, 0.25, 0.5, 0.5}},
        // No box: unchanged.
        {{0.1, 0.2, 0.3, 0.4}, 4000, 3000, 0, 300, {0.1, 0.2, 0.3, 0.4}},
    };
    for (const Case& c : cases) {
        const fx::RelativeRect r = fx::narrowedToAspect(c.shown, c.pw, c.ph, c.bw, c.bh);
        EXPECT_NEAR(r.left, c.expected.left, 1e-12);
        EXPECT_NEAR(r.top, c.expected.top, 1e-12);
        EXPECT_NEAR(r.width, c.expected.width, 1e-12);
        EXPECT_NEAR(r.height, c.expected.height, 1e-12);
    }
}

TEST(MotionFrame, WholePictureAtItsOwnSizeAndAtHalfSizeGivesTheLevelsExactly) {
    const Pixels picture = texture(64, 48);
    fx::PicturePyramid pyramid;
    pyramid.build(picture.view(), 8);
    ASSERT_EQ(pyramid.levelCount(), 5); // 64, 32, 16, 8, 4 wide: the last below 8
    EXPECT_EQ(pyramid.level(3).width, 8);
    // A halving is the rounded 2 x 2 average.
    const uint32_t a = picture.data[0], b = picture.data[1], c = picture.data[64],
                   d = picture.data[65];
    for (int shift : {0, 8, 16, 24})
        EXPECT_EQ(
            channel(pyramid.level(1).pixels[0], shift),
            (channel(a, shift) + channel(b, shift) + channel(c, shift) + channel(d, shift) + 2) /
                4);

    fx::MovingPictureDrawer drawer;
    for (int level : {0, 1}) {
        const fx::PixelsView& expected = pyramid.level(level);
        Pixels out(expected.width, expected.height);
        drawer.draw(pyramid, {0, 0, 1, 1}, targetFor(out, 0, 0, out.width, out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                ASSERT_EQ(out.at(x, y), expected.row(y)[x]) << level << ' ' << x << ',' << y;
    }
}

TEST(MotionFrame, PanningByAFractionOfAPixelMovesAnEdgeByThatFraction) {
    // A black-white edge at column 8 of 16; a 1:1 view of 8 columns panned in quarter pixels.
    Pixels picture(16, 4, 0xff000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 16; ++x)
            picture.at(x, y) = 0xffffffffu;
    fx::PicturePyramid pyramid;
    pyramid.build(picture.view());
    fx::MovingPictureDrawer drawer;
    const int expected[] = {0, 64, 128, 192, 255};
    for (int q = 0; q <= 4; ++q) {
        Pixels out(8, 4);
        const double left = (4.0 + q / 4.0) / 16.0;
        drawer.draw(pyramid, {left, 0, 0.5, 1}, targetFor(out, 0, 0, 8, 4));
        // Output column 3 samples source 7 + q/4: the last black column mixed toward white.
        EXPECT_NEAR(channel(out.at(3, 1), 0), expected[q], 1) << q;
        EXPECT_EQ(out.at(3, 1) >> 24, 255u);
    }
}

TEST(MotionFrame, DrawsOnlyInsideTheClipAndTheFrame) {
    const Pixels picture = texture(300, 200);
    fx::PicturePyramid pyramid;
    pyramid.build(picture.view());
    fx::MovingPictureDrawer drawer;
    struct Case {
        int x, y, w, h, clipLeft, clipTop, clipRight, clipBottom;
    } cases[] = {
        {-20, -10, 120, 90, 0, 0, 100, 80},  // box past the frame's top-left corner
        {30, 20, 200, 150, 40, 25, 70, 60},  // clip inside the box
        {10, 10, 50, 40, 70, 70, 90, 90},    // clip beside the box: nothing
        {90, 70, 400, 400, 0, 0, 1000, 1000} // past the bottom-right corner
    };
    for (const Case& c : cases) {
        Pixels out(100, 80, 0x12345678u);
        fx::PictureTarget t = targetFor(out, c.x, c.y, c.w, c.h);
        t.clipLeft = c.clipLeft;
        t.clipTop = c.clipTop;
        t.clipRight = c.clipRight;
        t.clipBottom = c.clipBottom;
        drawer.draw(pyramid, {0.3, 0.2, 0.5, 0.6}, t);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const bool inside =
                    x >= std::max(c.x, c.clipLeft) && x < std::min(c.x + c.w, c.clipRight) &&
                    y >= std::max(c.y, c.clipTop) && y < std::min(c.y + c.h, c.clipBottom);
                ASSERT_EQ(out.at(x, y) != 0x12345678u, inside) << x << ',' << y;
            }
    }
}

TEST(MotionFrame, ReadsTheSmallestLevelAtLeastTheDrawnSize) {
    Pixels picture(4000, 3000);
    fx::PicturePyramid pyramid;
    pyramid.build(picture.view());
    struct Case {
        fx::RelativeRect shown;
        int bw, bh, level;
    } cases[] = {
        {{0, 0, 1, 1}, 1440, 1080, 1},     // 2000 x 1500 is the smallest at least 1440 x 1080
        {{0, 0, 1, 1}, 2000, 1500, 1},     // exactly a level
        {{0, 0, 1, 1}, 2001, 1500, 0},     // one pixel more: the full picture
        {{0, 0, 0.25, 0.25}, 800, 600, 0}, // zoomed in: the full picture is barely enough
        {{0, 0, 0.25, 0.25}, 100, 75, 3},  {{0, 0, 1, 1}, 1, 1, pyramid.levelCount() - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx::MovingPictureDrawer::levelFor(pyramid, c.shown, c.bw, c.bh), c.level) << c.bw;
}

TEST(SlideLayers, CaptionAlphaGoesOverThePicture) {
    struct Case {
        uint32_t over, under, expected;
    } cases[] = {
        {0x00000000u, 0xff8040c0u, 0xff8040c0u}, // transparent: kept
        {0xff102030u, 0xff8040c0u, 0xff102030u}, // opaque: replaced
        {0x80400000u, 0xff00ff00u, 0xff407f00u}, // half: 0x40 + 0, 0 + 255 * 127 / 255
    };
    for (const Case& c : cases) {
        uint32_t out = c.under;
        fx::blendOverRow(&c.over, &out, 1);
        EXPECT_EQ(out, c.expected) << std::hex << c.over;
    }

    // A whole frame: background around the box, the picture in it, the caption over both.
    Pixels background(40, 30, 0xff0000ffu), caption(10, 4, 0xffff0000u);
    const Pixels picture = texture(20, 10);
    fx::PicturePyramid pyramid;
    pyramid.build(picture.view());
    fx::SlideLayers layers;
    layers.background = background.view();
    layers.caption = caption.view();
    layers.captionX = 5;
    layers.captionY = 8;
    layers.placePicture(10, 5, 20, 10, 0, 0, 40, 30);
    Pixels out(40, 30);
    fx::MovingPictureDrawer drawer;
    fx::composeSlideFrame(layers, pyramid, {0, 0, 1, 1}, out.data.data(), out.width, drawer);
    EXPECT_EQ(out.at(0, 0), 0xff0000ffu);
    EXPECT_EQ(out.at(25, 6), picture.data[size_t(1) * 20 + 15]);
    EXPECT_EQ(out.at(12, 9), 0xffff0000u); // caption over the picture
    EXPECT_EQ(out.at(5, 11), 0xffff0000u); // caption over the background
    EXPECT_EQ(out.at(39, 29), 0xff0000ffu);
}

TEST(MotionClock, RunsFromTheChangeInToTheEndOfTheChangeOut) {
    struct Case {
        double elapsed, slide, out, t;
    } cases[] = {
        {0, 5000, 1500, 0},    {3250, 5000, 1500, 0.5},
        {6500, 5000, 1500, 1}, {9000, 5000, 1500, 1},
        {-5, 5000, 0, 0},      {2500, 5000, 0, 0.5},
        {100, 0, 0, 1},        {5000, fx::waitingSlideMs(0), 0, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(fx::motionTimeAt(c.elapsed, c.slide, c.out), c.t) << c.elapsed;
    EXPECT_DOUBLE_EQ(fx::waitingSlideMs(7), 7000.0);
}
