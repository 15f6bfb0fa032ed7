/*
 * Tests for turning a slide's stored keys into its layout. placePicture fits a picture into its
 * box. The loadSlide readers fill the background, picture box and caption from a ProjectStore
 * keyed by the slide's path, and supply defaults for keys that are missing. Most tests write keys
 * with schema::write into a fresh store, load, and compare against numbers worked out for an 800 x
 * 600 area. Some reuse one Caption or SlideBackground across loads, because a loaded value can
 * depend on what an earlier slide left in it.
 */
#include "render/fonts.h"
#include "render/placement.h"
#include "render/slide.h"
#include "render/slidepainter.h"
#include "store/schema.h"

#include <gtest/gtest.h>
#include <QBuffer>

using namespace velmix;
using namespace velmix::render;

namespace {
// The key that every slide setting here is stored under; the default caption text comes from its
// file-name part.
const QByteArray kSlide = "C:\\Photos\\Beach.jpg";
}

TEST(Placement, PictureInsideItsBox) {
    // With proportional set, the picture is scaled by the smaller of the two box-to-picture
    // ratios. Stretch allows enlarging, and without it the picture is only shrunk. The leftover
    // space is halved when centring.
    struct Case {
        const char* what;
        QSize picture, box;
        bool center, proportional, stretch;
        QRect expected;
    };
    // Worked case: 1000 x 900 in 800 x 600 scales by 600/900 to 666 x 600, truncating 666.67, and
    // leaves (800 - 666) / 2 = 67 on the left. Likewise (800 - 101) / 2 = 349.5 becomes 349, and
    // (800 - 801) / 2 = -0.5 becomes 0.
    const Case cases[] = {
        {"wide picture shrunk, defaults",
         {2000, 1000},
         {800, 600},
         true,
         true,
         true,
         {0, 100, 800, 400}},
        {"small picture, stretch off",
         {100, 50},
         {800, 600},
         true,
         true,
         false,
         {350, 275, 100, 50}},
        {"small picture enlarged by stretch",
         {100, 50},
         {800, 600},
         true,
         true,
         true,
         {0, 100, 800, 400}},
        {"tall picture", {300, 600}, {800, 600}, true, true, true, {250, 0, 300, 600}},
        {"square picture in wide box",
         {500, 500},
         {800, 600},
         true,
         true,
         true,
         {100, 0, 600, 600}},
        {"wide but box even wider: height limits",
         {1000, 900},
         {800, 600},
         true,
         true,
         true,
         {67, 0, 666, 600}},
        {"tall but box taller: width limits",
         {900, 1000},
         {400, 800},
         true,
         true,
         true,
         {0, 178, 400, 444}},
        {"not proportional fills the box",
         {2000, 1000},
         {800, 600},
         true,
         false,
         true,
         {0, 0, 800, 600}},
        {"not centred stays at the corner",
         {2000, 1000},
         {800, 600},
         false,
         true,
         true,
         {0, 0, 800, 400}},
        {"large picture, no scaling: own size, centred, cut",
         {1000, 800},
         {800, 600},
         true,
         false,
         false,
         {-100, -100, 1000, 800}},
        {"proportional alone shrinks a large picture",
         {1600, 600},
         {800, 600},
         false,
         true,
         false,
         {0, 0, 800, 300}},
        {"odd leftover truncates toward zero",
         {101, 51},
         {800, 600},
         true,
         false,
         false,
         {349, 274, 101, 51}},
        {"negative leftover truncates toward zero",
         {801, 601},
         {800, 600},
         true,
         false,
         false,
         {0, 0, 801, 601}},
    };
    // Streaming the case's description makes a failure name the case that broke.
    for (const Case& c : cases)
        EXPECT_EQ(placePicture(c.picture, c.box, c.center, c.proportional, c.stretch), c.expected)
            << c.what;
}

TEST(SlideReaders, SlideWithoutKeys) {
    ProjectStore store;
    // An empty store, so every value checked below is a default.
    const SlideDescription d = loadSlide(store, kSlide, SlideArea::canvas({800, 600}));
    EXPECT_EQ(d.background.effect, BackgroundEffect::Up);
    // 16777215 is 0xFFFFFF, white, and it is used for both ends, so the default Up gradient paints
    // a single colour.
    EXPECT_EQ(d.background.colorStart, 16777215);
    EXPECT_EQ(d.background.colorEnd, 16777215);
    // The default 30-pixel margins on every side give 800 - 60 = 740 by 600 - 60 = 540.
    EXPECT_EQ(d.image.bounds, QRect(30, 30, 740, 540));
    EXPECT_TRUE(d.image.center && d.image.proportional && d.image.stretch);
    EXPECT_EQ(d.caption.text, "Beach.jpg");
    EXPECT_TRUE(d.caption.visible);
    EXPECT_EQ(d.caption.font, FontSpec());
    const QSize measured = measureCaptionText("Beach.jpg", FontSpec());
    // The caption sits at (8, 8), sized from its text in the default font, with 3 pixels added to
    // the measured height.
    EXPECT_EQ(d.caption.bounds, QRect(8, 8, measured.width(), measured.height() + 3));
    EXPECT_GT(measured.width(), 20);
    EXPECT_EQ(d.caption.style, CaptionStyle::Normal);
    EXPECT_TRUE(d.caption.transparent);
    EXPECT_EQ(d.caption.color, kColorBtnFace);
}

TEST(SlideReaders, RelativeBoxFollowsTheArea) {
    ProjectStore store;
    struct Case {
        const char* what;
        SlideArea area;
        QRect expected;
    };
    // Without a stored Width, showSize gives 800 x 600 whatever screen size is passed.
    const QSize full = showSize(store, {1024, 768});
    EXPECT_EQ(full, QSize(800, 600));
    // A width of -1 makes showSize use the screen size passed in.
    schema::write(store, schema::kGlobal, schema::Width, -1);
    schema::write(store, schema::kGlobal, schema::Height, 600); // ignored with a width of -1
    const QSize screen = showSize(store, {1024, 768});
    EXPECT_EQ(screen, QSize(1024, 768));
    // The player's bar takes 38 pixels of height: 540 - 38 = 502, and on a 1024 x 768 screen 768 -
    // 60 - 38 = 670.
    const Case cases[] = {
        {"canvas 800x600", SlideArea::canvas({800, 600}), {30, 30, 740, 540}},
        {"player, bar shown", SlideArea::player({800, 600}, true), {30, 30, 740, 502}},
        {"player, no bar", SlideArea::player({800, 600}, false), {30, 30, 740, 540}},
        {"canvas on 1024x768 screen", SlideArea::canvas(screen), {30, 30, 964, 708}},
        {"player on 1024x768 screen with bar", SlideArea::player(screen, true), {30, 30, 964, 670}},
    };
    for (const Case& c : cases) {
        PictureBox box;
        loadPictureBox(store, kSlide, c.area, box);
        EXPECT_EQ(box.bounds, c.expected) << c.what;
    }
}

TEST(SlideReaders, PositioningAndMargins) {
    struct Case {
        int positioning;
        int left, top, width, height, leftMargin, topMargin;
        QRect expected;
    };
    // Positioning 1 places the box by its margins, which apply on both sides. A left margin of 100
    // and a top margin of 10 give 800 - 200 = 600 by 600 - 20 = 580, and a margin of 500 leaves
    // 800 - 1000 = -200.
    const Case cases[] = {
        {1, 5, 6, 7, 8, 30, 30, {30, 30, 740, 540}}, // margins ignore the absolute values
        {0, 5, 6, 70, 80, 30, 30, {5, 6, 70, 80}},
        {2, 5, 6, 70, 80, 30, 30, {5, 6, 70, 80}}, // any value but 1 is absolute
        {1, 0, 0, 0, 0, 100, 10, {100, 10, 600, 580}},
        {1, 0, 0, 0, 0, 500, 30, {500, 30, -200, 540}}, // over half the area: negative width
        {1, 0, 0, 0, 0, 2000000000, 30, {1 << 20, 30, -(1 << 20), 540}}, // hostile margin clamped
    };
    for (const Case& c : cases) {
        // A fresh store per case, so no key from an earlier case is read.
        ProjectStore store;
        schema::write(store, kSlide, schema::ImagePositioning, c.positioning);
        schema::write(store, kSlide, schema::ImageLeft, c.left);
        schema::write(store, kSlide, schema::ImageTop, c.top);
        schema::write(store, kSlide, schema::ImageWidth, c.width);
        schema::write(store, kSlide, schema::ImageHeight, c.height);
        schema::write(store, kSlide, schema::ImageLeftMargin, c.leftMargin);
        schema::write(store, kSlide, schema::ImageTopMargin, c.topMargin);
        PictureBox box;
        loadPictureBox(store, kSlide, SlideArea::canvas({800, 600}), box);
        EXPECT_EQ(box.bounds, c.expected) << c.positioning << " " << c.leftMargin;
    }
    // Absolute placement without stored bounds: a -1 x -1 box, which shows no picture.
    ProjectStore store;
    schema::write(store, kSlide, schema::ImagePositioning, 0);
    PictureBox box;
    loadPictureBox(store, kSlide, SlideArea::canvas({800, 600}), box);
    EXPECT_EQ(box.bounds, QRect(-1, -1, -1, -1));
    // A negative size counts as no area, so nothing is drawn.
    EXPECT_FALSE(box.hasArea());
}

// Names are matched without regard to case; an unmatched name or an empty one gives Unknown.
TEST(SlideReaders, NamesMatchIgnoringCase) {
    const std::pair<const char*, CaptionStyle> styles[] = {
        {"Normal3D", CaptionStyle::Normal},
        {"normal3d", CaptionStyle::Normal},
        {"RAISED3D", CaptionStyle::Raised},
        {"resit3d", CaptionStyle::Recessed},
        {"Shadowed3d", CaptionStyle::Shadowed},
        {"Embossed", CaptionStyle::Unknown},
        {"", CaptionStyle::Unknown},
    };
    for (const auto& [name, style] : styles) {
        ProjectStore store;
        schema::write(store, kSlide, schema::CaptionEffect, name);
        Caption c;
        loadSlideCaption(store, kSlide, c);
        EXPECT_EQ(c.style, style) << name;
    }
    // Background effect names carry the "bd" prefix, and unlisted names such as "bdDiagonal" fall
    // to Unknown.
    const std::pair<const char*, BackgroundEffect> effects[] = {
        {"bdflat", BackgroundEffect::Flat},
        {"BDSTRETCHIMAGE", BackgroundEffect::StretchImage},
        {"bdTileImage", BackgroundEffect::TileImage},
        {"bdup", BackgroundEffect::Up},
        {"bdVertOut", BackgroundEffect::VertOut},
        {"bdDiagonal", BackgroundEffect::Unknown},
    };
    for (const auto& [name, effect] : effects) {
        ProjectStore store;
        schema::write(store, kSlide, schema::BackgroundEffect, name);
        SlideBackground bg;
        loadSlideBackground(store, kSlide, bg);
        EXPECT_EQ(bg.effect, effect) << name;
    }
}

TEST(SlideReaders, CaptionSizes) {
    FontSpec big;
    big.size = 36;
    struct Case {
        int width, height;
        bool bigFont;
        QSize expected;
    };
    // The default and the 36-point sizes are measured once, as references for the expected sizes.
    const QSize small = measureCaptionText("Beach.jpg", FontSpec());
    const QSize large = measureCaptionText("Beach.jpg", big);
    // Only -1 triggers measuring. Any other stored value, including 0 and -2, is taken as the
    // size.
    const Case cases[] = {
        {-1, -1, false, {small.width(), small.height() + 3}},
        {-1, -1, true, {large.width(), large.height() + 3}},
        {0, -1, false, {0, small.height() + 3}}, // only -1 measures; 0 stays 0
        {120, 0, false, {120, 0}},
        {-2, 40, false, {-2, 40}},
    };
    // A 36-point font is 4.5 times an 8-point one, so a ratio above 3 holds with room for
    // rounding.
    EXPECT_GT(large.width(), small.width() * 3);
    EXPECT_GT(large.height(), small.height() * 3);
    Caption caption; // one label across slides: a 36-point slide after an 8-point one
    for (const Case& c : cases) {
        ProjectStore store;
        schema::write(store, kSlide, schema::CaptionWidth, c.width);
        schema::write(store, kSlide, schema::CaptionHeight, c.height);
        // The big font is written only for the second case. The next case's store has the default
        // font again, and the shared caption must be measured with it, not with the 36-point font.
        if (c.bigFont)
            schema::write(store, kSlide, schema::CaptionFont, big);
        loadSlideCaption(store, kSlide, caption);
        EXPECT_EQ(caption.bounds.size(), c.expected) << c.width << " " << c.height;
    }
}

TEST(SlideReaders, CaptionKeysAndDamagedFont) {
    ProjectStore store;
    // The CRLF line break is expected back unchanged in the caption text.
    schema::write(store, kSlide, schema::CaptionString, "Line one\r\nLine two");
    schema::write(store, kSlide, schema::CaptionVisible, false);
    schema::write(store, kSlide, schema::CaptionLeft, 100);
    schema::write(store, kSlide, schema::CaptionTop, 200);
    schema::write(store, kSlide, schema::CaptionTransparent, false);
    // 255 is pure red in the Windows colour layout, where the low byte is red.
    schema::write(store, kSlide, schema::CaptionColor, 255);
    Caption c;
    loadSlideCaption(store, kSlide, c);
    EXPECT_EQ(c.text, "Line one\r\nLine two");
    EXPECT_FALSE(c.visible);
    EXPECT_EQ(c.bounds.topLeft(), QPoint(100, 200));
    EXPECT_FALSE(c.transparent);
    EXPECT_EQ(c.color, 255);
    // A font text whose colour is no number still shows the caption, in the default font.
    store.writeString(kSlide, schema::CaptionFont.id, "Arial, red, 12");
    EXPECT_NO_THROW(loadSlideCaption(store, kSlide, c));
    // The font falls back to the default rather than keeping the one loaded before.
    EXPECT_EQ(c.font, FontSpec());
}

TEST(SlideReaders, BackgroundPictureKeptByGradientSlides) {
    // A 4 x 4 green tile saved as a Windows bitmap in memory, used as the stored background
    // bitmap.
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(Qt::green);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "BMP");
    ProjectStore store;
    // Four slides: a tiles its bitmap, b has a bitmap but the default Up effect, c stretches with
    // no bitmap, and d is flat with bytes that only begin like a bitmap.
    const QByteArray a = "C:\\a.jpg", b = "C:\\b.jpg", c = "C:\\c.jpg", d = "C:\\d.jpg";
    schema::write(store, a, schema::BackgroundEffect, "bdTileImage");
    schema::write(store, a, schema::BackgroundBitmap, bmp);
    schema::write(store, b, schema::BackgroundBitmap, bmp); // bdUp: never read
    schema::write(store, c, schema::BackgroundEffect, "bdStretchImage");
    schema::write(store, d, schema::BackgroundEffect, "bdFlat");
    schema::write(store, d, schema::BackgroundBitmap, QByteArray("BM not really a bitmap"));

    SlideBackground bg;
    loadSlideBackground(store, b, bg); // a fresh area keeps its default picture
    // The default picture is 50 x 50, black at the middle of its left edge and at its bottom-right
    // corner, and white at (1, 1).
    ASSERT_EQ(bg.picture.size(), QSize(50, 50));
    EXPECT_EQ(bg.picture.pixelColor(0, 25), QColor(Qt::black));
    EXPECT_EQ(bg.picture.pixelColor(49, 49), QColor(Qt::black));
    EXPECT_EQ(bg.picture.pixelColor(1, 1), QColor(Qt::white));
    loadSlideBackground(store, a, bg);
    EXPECT_EQ(bg.picture.size(), QSize(4, 4));
    // Loaded after a, so bg already holds a's 4 x 4 picture.
    loadSlideBackground(store, b, bg);
    EXPECT_EQ(bg.effect, BackgroundEffect::Up);
    EXPECT_EQ(bg.picture.size(), QSize(4, 4)) << "a gradient slide keeps the previous picture";
    loadSlideBackground(store, c, bg);
    EXPECT_TRUE(bg.picture.isNull()) << "a picture effect without a bitmap has no picture";
    // Even with the flat effect, d's bitmap is read; the damaged bytes give no picture and set an
    // error text.
    loadSlideBackground(store, d, bg);
    EXPECT_TRUE(bg.picture.isNull());
    EXPECT_FALSE(bg.pictureError.isEmpty());

    // Only a Windows bitmap is taken, and a damaged one gives an error, not a picture.
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    tile.save(&pngBuffer, "PNG");
    // The first 40 bytes keep the start of the bitmap header but lose the pixel data.
    QByteArray truncated = bmp.left(40);
    const QByteArray rejected[] = {png, truncated};
    for (const QByteArray& bytes : rejected) {
        schema::write(store, d, schema::BackgroundBitmap, bytes);
        // Loading a first puts a readable picture in bg, so the null picture after d comes from
        // the rejection and not from an earlier load.
        loadSlideBackground(store, a, bg);
        loadSlideBackground(store, d, bg);
        EXPECT_TRUE(bg.picture.isNull());
        EXPECT_FALSE(bg.pictureError.isEmpty());
    }
    loadSlideBackground(store, a, bg);
    EXPECT_TRUE(bg.pictureError.isEmpty()) << "a readable bitmap clears the last error";
}

// Sizes convert at 96 dpi and round to the nearest pixel: 8 x 96 / 72 = 10.67 gives 11, 10 gives
// 13.33 and so 13, and 9 gives exactly 12.
TEST(Fonts, PointsAt96DpiAndMetricTwins) {
    FontSpec spec;
    const std::pair<int, int> sizes[] = {{8, 11}, {10, 13}, {12, 16}, {36, 48}, {9, 12}};
    for (const auto& [points, pixels] : sizes) {
        spec.size = points;
        EXPECT_EQ(toQFont(spec).pixelSize(), pixels) << points;
    }
    // Windows font families map to metric-compatible free families; a family that is already free
    // comes back unchanged.
    EXPECT_EQ(resolveFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(resolveFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(resolveFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(resolveFamily("Verdana"), "DejaVu Sans");
    EXPECT_EQ(resolveFamily("Tahoma"), "DejaVu Sans Condensed");
    EXPECT_EQ(resolveFamily("DejaVu Serif"), "DejaVu Serif");
    // Bold, italic, underline and strikeout each reach the QFont.
    spec.bold = spec.italic = spec.underline = spec.strikeout = true;
    const QFont f = toQFont(spec);
    EXPECT_TRUE(f.bold() && f.italic() && f.underline() && f.strikeOut());
}
