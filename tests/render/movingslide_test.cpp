// The layered drawing of a slide whose picture moves: decoded large enough for its zoom, and at
// the motion's start drawn as the still slide is, caption and background included.
#include "render/movingslide.h"
#include "render/slidepainter.h"
#include "testutils.h"

#include <gtest/gtest.h>

using namespace velmix;
using namespace velmix::render;

TEST(MovingSlide, DecodedLargeEnoughForTheMostZoomedInRectangle) {
    struct Case {
        fx::RelativeRect start, end;
        QSize decoded;
    } cases[] = {
        {{0, 0, 1, 1}, {0, 0, 1, 1}, {1440, 1080}},           // the drawn size
        {{0, 0, 1, 1}, {0.25, 0.25, 0.5, 0.5}, {2880, 2160}}, // twice that at the end
        {{0.4, 0.4, 0.2, 0.2}, {0, 0, 1, 1}, {4000, 3000}},   // more than its own: its own
        {{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}, {2880, 2160}},     // narrowed to 0.5 x 0.375
    };
    for (const Case& c : cases)
        EXPECT_EQ(movingDecodeSize({4000, 3000}, {1440, 1080}, {c.start, c.end}), c.decoded)
            << c.end.width;
}

TEST(MovingSlide, StartsAsTheStillSlideAndMovesOnlyThePicture) {
    const SlideArea area = SlideArea::player({320, 240}, false, PlayerFrame::Sunken);
    SlideDescription d;
    d.background.effect = BackgroundEffect::Left;
    d.background.colorStart = 0x0000ff;
    d.background.colorEnd = 0xff8000;
    d.image.bounds = {20, 10, 200, 150};
    d.caption.text = QStringLiteral("Caption");
    d.caption.bounds = {30, 120, 120, 30};
    d.caption.font.size = 14;
    d.caption.font.color = 0xffffff;
    // A picture the size of its box, so both ways draw it pixel for pixel.
    QImage image(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    SlidePicture picture{image, image.size(), nullptr};
    const QImage still = renderPlayerClient(area.outer, false, d, picture);
    picture.moving = std::make_shared<const MovingPicture>(
        image, fx::Motion{{0, 0, 1, 1}, {0.5, 0.5, 0.5, 0.5}, fx::Easing::Linear});
    MovingSlide moving(area, d, picture);
    ASSERT_TRUE(moving.moves());
    EXPECT_EQ(moving.pictureBox(), QRect(21, 11, 200, 150));

    QImage first, last;
    moving.render(0.0, first);
    ASSERT_EQ(first.size(), still.size());
    EXPECT_LE(test::maxChannelDifference(first, still), 2) << "caption blended from its layer";
    moving.render(1.0, last);
    // Only inside the picture's box does the frame change; the caption stays over it.
    const QRect box = moving.pictureBox();
    const QRect caption = d.caption.bounds.translated(1, 1);
    EXPECT_EQ(last.copy(0, 0, 320, box.top()), still.copy(0, 0, 320, box.top()));
    EXPECT_GT(test::meanChannelDifference(last.copy(box), still.copy(box)), 20.0);
    int textPixels = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            if (box.contains(x, y) && first.pixel(x, y) == qRgb(255, 255, 255)) {
                ++textPixels;
                ASSERT_EQ(last.pixel(x, y), qRgb(255, 255, 255)) << x << ',' << y;
            }
    EXPECT_GT(textPixels, 10) << "the white text lies over the picture";
    // The picture view's region is the whole frame's, less the caption.
    QImage region;
    moving.renderRegion(1.0, QRect(0, 0, 320, 100), region);
    EXPECT_EQ(region, last.copy(0, 0, 320, 100));

    // Made over an earlier slide's buffer (the player's at each change), it draws the same.
    QImage used = moving.takeBackground();
    ASSERT_EQ(used.size(), area.outer);
    used.fill(Qt::magenta);
    const uchar* buffer = used.constBits();
    MovingSlide again(area, d, picture, std::move(used));
    QImage lastAgain;
    again.render(1.0, lastAgain);
    EXPECT_EQ(lastAgain, last);
    EXPECT_EQ(again.takeBackground().constBits(), buffer) << "painted over, not made anew";
}
