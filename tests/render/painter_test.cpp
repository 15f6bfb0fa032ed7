#include "render/captionlayout.h"
#include "render/fonts.h"
#include "render/slidepainter.h"
#include "render/wincolor.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QPalette>

using namespace velmix;
using namespace velmix::render;

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);

QImage paintBg(const SlideBackground& bg, QSize size = {101, 51}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    paintBackground(p, size, bg);
    return image;
}

int distance(QColor a, QColor b) {
    return qMax(qAbs(a.red() - b.red()),
                qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

int countNear(const QImage& image, QRect r, QColor c, int tolerance = 8) {
    int n = 0;
    r = r.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += distance(image.pixelColor(x, y), c) <= tolerance;
    return n;
}

} // namespace

TEST(WinColor, PlainAndSystemColours) {
    EXPECT_EQ(winColor(255), QColor(255, 0, 0));
    EXPECT_EQ(winColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(winColor(0x0000FF00), QColor(0, 255, 0));
    EXPECT_EQ(winColor(0x02123456), QColor(0x56, 0x34, 0x12)); // palette-relative: its RGB
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(winColor(-16777201), pal.color(QPalette::Button));    // clBtnFace
    EXPECT_EQ(winColor(-16777208), pal.color(QPalette::Text));      // clWindowText
    EXPECT_EQ(winColor(-16777211), pal.color(QPalette::Base));      // clWindow
    EXPECT_EQ(winColor(-16777203), pal.color(QPalette::Highlight)); // clHighlight
    EXPECT_EQ(winColor(int32_t(0xFF0000FF)), QColor(0, 0, 0));      // no such system colour
    EXPECT_EQ(winColor(int32_t(0x80000000)), QColor(0, 0, 0));
    for (int32_t code = int32_t(0xFF000000); code <= int32_t(0xFF00001E); ++code)
        EXPECT_TRUE(winColor(code).isValid()) << code;
    EXPECT_EQ(toWinColor(QColor(1, 2, 3)), 0x030201);
}

TEST(Background, ElevenEffects) {
    // Colours along the gradient axis: at the first band, the centre line and the last band.
    struct Case {
        BackgroundEffect effect;
        QPoint first, centre, last;
        QColor atFirst, atCentre, atLast;
    };
    const QColor mid(128, 0, 128);
    const Case cases[] = {
        {BackgroundEffect::Up, {50, 0}, {50, 25}, {50, 50}, kRed, mid, kBlue},
        {BackgroundEffect::Down, {50, 0}, {50, 25}, {50, 50}, kBlue, mid, kRed},
        {BackgroundEffect::Left, {0, 25}, {50, 25}, {100, 25}, kRed, mid, kBlue},
        {BackgroundEffect::Right, {0, 25}, {50, 25}, {100, 25}, kBlue, mid, kRed},
        {BackgroundEffect::HorzIn, {50, 0}, {50, 25}, {50, 50}, kRed, kBlue, kRed},
        {BackgroundEffect::HorzOut, {50, 0}, {50, 25}, {50, 50}, kBlue, kRed, kBlue},
        {BackgroundEffect::VertIn, {0, 25}, {50, 25}, {100, 25}, kRed, kBlue, kRed},
        {BackgroundEffect::VertOut, {0, 25}, {50, 25}, {100, 25}, kBlue, kRed, kBlue},
        {BackgroundEffect::Flat, {0, 0}, {50, 25}, {100, 50}, kRed, kRed, kRed},
        {BackgroundEffect::StretchImage, {0, 0}, {50, 25}, {100, 50}, kRed, kRed, kRed},
        {BackgroundEffect::TileImage, {0, 0}, {50, 25}, {100, 50}, kRed, kRed, kRed},
        {BackgroundEffect::Unknown, {0, 0}, {50, 25}, {100, 50}, kRed, kRed, kRed},
    };
    for (const Case& c : cases) {
        SlideBackground bg;
        bg.colorStart = 255;      // red
        bg.colorEnd = 0x00FF0000; // blue
        bg.effect = c.effect;
        bg.picture = QImage(); // picture effects without a picture: the flat fill
        const QImage image = paintBg(bg);
        const char* name = backgroundEffectName(c.effect);
        EXPECT_LE(distance(image.pixelColor(c.first), c.atFirst), 2) << name;
        EXPECT_LE(distance(image.pixelColor(c.centre), c.atCentre), 3) << name;
        EXPECT_LE(distance(image.pixelColor(c.last), c.atLast), 2) << name;
        EXPECT_EQ(countNear(image, image.rect(), Qt::magenta, 0), 0)
            << name << ": area not covered";
    }
}

TEST(Background, ScaledGradientsLeaveNoRowUnpainted) {
    // The editor's zoom paints the slide through a scaling painter: the bands must still meet.
    const QSize size(800, 600);
    for (BackgroundEffect effect : {BackgroundEffect::Up, BackgroundEffect::HorzIn,
                                    BackgroundEffect::Left, BackgroundEffect::VertOut}) {
        for (double scale : {0.85, 0.5, 0.333, 1.37}) {
            SlideBackground bg;
            bg.colorStart = 0x0000FF00; // green
            bg.colorEnd = 0x00FFFFFF;   // white
            bg.effect = effect;
            QImage image(QSize(int(size.width() * scale), int(size.height() * scale)),
                         QImage::Format_RGB32);
            image.fill(Qt::magenta);
            {
                QPainter p(&image);
                p.scale(scale, scale);
                paintBackground(p, size, bg);
            }
            EXPECT_EQ(countNear(image, image.rect(), Qt::magenta, 0), 0)
                << backgroundEffectName(effect) << " at " << scale;
        }
    }
}

TEST(Background, PictureStretchedOrTiled) {
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(kGreen);
    QPainter(&picture).fillRect(0, 0, 5, 10, kBlue); // blue left half, green right half
    SlideBackground bg;
    bg.picture = picture;
    bg.effect = BackgroundEffect::StretchImage;
    QImage stretched = paintBg(bg, {100, 40});
    EXPECT_EQ(stretched.pixelColor(20, 20), kBlue);
    EXPECT_EQ(stretched.pixelColor(80, 20), kGreen);
    bg.effect = BackgroundEffect::TileImage;
    QImage tiled = paintBg(bg, {25, 25});
    for (int x : {2, 12, 22})
        EXPECT_EQ(tiled.pixelColor(x, 24), kBlue) << x; // columns repeat, last one cut
    for (int x : {7, 17})
        EXPECT_EQ(tiled.pixelColor(x, 0), kGreen) << x;
}

TEST(PicturePainting, PlacedClippedOrSkipped) {
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(kRed);
    SlidePicture picture{photo, photo.size()};
    struct Case {
        const char* what;
        QRect box;
        bool stretch, proportional;
        QRect red;
    };
    const Case cases[] = {
        {"fitted and centred", {10, 10, 100, 100}, true, true, {10, 35, 100, 50}},
        {"shrunk by proportional alone", {10, 10, 100, 100}, false, true, {10, 35, 100, 50}},
        {"own size, cut by the box", {10, 10, 100, 100}, false, false, {10, 10, 100, 100}},
        {"negative width: nothing", {10, 10, -5, 100}, true, true, {}},
        {"zero height: nothing", {10, 10, 100, 0}, true, true, {}},
    };
    for (const Case& c : cases) {
        SlideDescription d;
        d.background.effect = BackgroundEffect::Flat;
        d.image.bounds = c.box;
        d.image.stretch = c.stretch;
        d.image.proportional = c.proportional;
        d.caption.visible = false;
        const QImage image = renderCanvas({300, 200}, d, picture);
        EXPECT_EQ(countNear(image, image.rect(), kRed, 0), c.red.width() * c.red.height())
            << c.what;
        if (!c.red.isEmpty()) {
            EXPECT_EQ(image.pixelColor(c.red.topLeft()), kRed) << c.what;
            EXPECT_EQ(image.pixelColor(c.red.bottomRight()), kRed) << c.what;
        }
    }
    // A picture decoded smaller than its own size is drawn where its own size places it.
    SlideDescription d;
    d.background.effect = BackgroundEffect::Flat;
    d.image.bounds = {0, 0, 300, 200};
    d.caption.visible = false;
    const QImage image =
        renderCanvas({300, 200}, d, SlidePicture{photo.scaled(60, 30), {2000, 1000}});
    EXPECT_EQ(countNear(image, image.rect(), kRed, 0), 300 * 150);
}

TEST(CaptionPainting, OpaqueTransparentAndStyles) {
    auto draw = [](Caption c) {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(kGreen);
        QPainter p(&image);
        paintCaption(p, c);
        return image;
    };
    Caption c;
    c.text = "Hello";
    c.bounds = {10, 10, 120, 30};
    c.font.color = 0;
    c.font.size = 14;
    // Opaque: the whole rectangle in the caption colour, except where the text is.
    c.transparent = false;
    c.color = 255;
    QImage opaque = draw(c);
    EXPECT_EQ(opaque.pixelColor(125, 35), kRed);
    EXPECT_EQ(opaque.pixelColor(131, 35), kGreen) << "filled outside its rectangle";
    EXPECT_GT(countNear(opaque, c.bounds, kRed, 0), 120 * 30 / 2);
    // Transparent: the background stays, the text is drawn.
    c.transparent = true;
    QImage clear = draw(c);
    EXPECT_EQ(countNear(clear, c.bounds, kRed, 0), 0);
    EXPECT_GT(countNear(clear, c.bounds, Qt::black, 60), 20);
    EXPECT_EQ(countNear(clear, QRect(0, 0, 200, 10), Qt::black, 100), 0) << "text above its box";

    // The 3-D styles: which shades appear, and on which side. Over green, the light shade
    // (white) keeps the green channel full and the dark one (grey) lowers it; black text has no
    // red. The bottom row of ink belongs to the copy moved down, the top row to the copy moved up.
    auto inkBox = [](const QImage& img) {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != kGreen)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    enum Shade { None, Light, Dark };
    auto shadesInRow = [](const QImage& img, int y) {
        int light = 0, dark = 0;
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            light += p.red() > 40 && p.green() >= 250;
            dark += p.red() > 40 && p.red() <= 140 && p.green() < 235;
        }
        return light > 0 && dark == 0 ? Light : dark > 0 && light == 0 ? Dark : None;
    };
    struct Case {
        CaptionStyle style;
        bool light, dark;
        Shade top, bottom; // the shade alone in the top and the bottom row of ink
    };
    const Case cases[] = {
        {CaptionStyle::Normal, false, false, None, None},
        {CaptionStyle::Unknown, false, false, None, None},
        {CaptionStyle::Recessed, true, true, Dark, Light}, // recessed: light below right
        {CaptionStyle::Raised, true, true, Light, Dark},   // raised: dark below right
        {CaptionStyle::Shadowed, false, true, Dark, None},
    };
    c.bounds = {10, 10, 120, 40};
    for (const Case& k : cases) {
        c.style = k.style;
        QImage image = draw(c);
        EXPECT_EQ(countNear(image, c.bounds, Qt::white, 10) > 5, k.light) << int(k.style);
        EXPECT_EQ(countNear(image, c.bounds, QColor(128, 128, 128), 10) > 5, k.dark)
            << int(k.style);
        const QRect ink = inkBox(image);
        EXPECT_EQ(shadesInRow(image, ink.top()), k.top) << int(k.style);
        EXPECT_EQ(shadesInRow(image, ink.bottom()), k.bottom) << int(k.style);
    }
    // The shadow sits 5 pixels right and 5 up: the ink reaches 5 pixels further right, higher
    // up (as far as the caption's rectangle lets it), and no further down.
    c.style = CaptionStyle::Normal;
    const QRect plain = inkBox(draw(c));
    c.style = CaptionStyle::Shadowed;
    const QRect shadowed = inkBox(draw(c));
    EXPECT_EQ(shadowed.right() - plain.right(), 5);
    EXPECT_EQ(shadowed.bottom(), plain.bottom());
    EXPECT_EQ(shadowed.top(), std::max(c.bounds.top(), plain.top() - 5));
    EXPECT_LT(shadowed.top(), plain.top());
    // Invisible and zero-width captions draw nothing.
    c.visible = false;
    EXPECT_EQ(countNear(draw(c), QRect(0, 0, 200, 60), kGreen, 0), 200 * 60);
    c.visible = true;
    c.bounds.setWidth(0);
    EXPECT_EQ(countNear(draw(c), QRect(0, 0, 200, 60), kGreen, 0), 200 * 60);
}

TEST(CaptionLayout, WrapsBreaksTabsAndAmpersands) {
    FontSpec spec;
    spec.size = 10;
    const QFont font = toQFont(spec);
    struct Case {
        const char* text;
        int width;
        int lines;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"one two three four", 1000, 1, u"one two three four"},
        {"one two three four", 40, 4, u"one two three four"},
        {"one\r\ntwo\nthree\rfour", 1000, 4, u"one\u2028two\u2028three\u2028four"},
        {"&Save && close", 1000, 1, u"Save & close"},
        {"ends with &", 1000, 1, u"ends with "},
        {"unbreakablewordlongerthanthebox", 20, 1, u"unbreakablewordlongerthanthebox"},
    };
    for (const Case& c : cases) {
        const CaptionLayout layout(c.text, font, QSize(c.width, 1000));
        EXPECT_EQ(layout.lineCount(), c.lines) << c.text;
        EXPECT_EQ(layout.displayText(), QString::fromUtf16(c.shown)) << c.text;
    }
    // Lines below the box are not laid out.
    EXPECT_EQ(CaptionLayout("a\nb\nc\nd", font, QSize(100, 20)).lineCount(), 2);
    // A measured caption fits on one line.
    const QString text = "Holiday at the beach, 2004.jpg";
    EXPECT_EQ(CaptionLayout(text, font, measureCaptionText(text, spec)).lineCount(), 1);
    // A tab moves the next word to a stop eight average characters on.
    QImage a(300, 40, QImage::Format_RGB32), b(300, 40, QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    {
        QPainter pa(&a), pb(&b);
        CaptionLayout("x\ty", font, {300, 40}).draw(pa, {0, 0}, Qt::black);
        CaptionLayout("x y", font, {300, 40}).draw(pb, {0, 0}, Qt::black);
    }
    auto rightmostInk = [](const QImage& img) {
        for (int x = img.width() - 1; x >= 0; --x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixelColor(x, y).red() < 128)
                    return x;
        return -1;
    };
    EXPECT_GT(rightmostInk(a), rightmostInk(b) + 3 * QFontMetrics(font).averageCharWidth());
}

TEST(SlideArea, PlayerBorderAndBar) {
    SlideDescription d;
    d.background.effect = BackgroundEffect::Flat;
    d.background.colorStart = 255;
    d.image.bounds = {0, 0, 0, 0};
    d.caption.visible = false;
    const QImage image = renderPlayerClient({200, 150}, true, d, SlidePicture{});
    ASSERT_EQ(image.size(), QSize(200, 150));
    const QColor face = winColor(kColorBtnFace);
    EXPECT_EQ(image.pixelColor(1, 1), kRed);     // inside the border
    EXPECT_EQ(image.pixelColor(198, 110), kRed); // last inner pixel above the bar
    EXPECT_NE(image.pixelColor(0, 50), kRed);    // the border
    EXPECT_NE(image.pixelColor(199, 50), kRed);
    EXPECT_NE(image.pixelColor(100, 111), kRed); // bottom border line
    EXPECT_EQ(image.pixelColor(100, 112), face); // the 38-pixel bar
    EXPECT_EQ(image.pixelColor(100, 149), face);
    // Stored coordinates count from the inside of the border.
    d.caption.visible = true;
    d.caption.text = "";
    d.caption.transparent = false;
    d.caption.color = 0x00FF0000;
    d.caption.bounds = {0, 0, 4, 4};
    const QImage withCaption = renderPlayerClient({200, 150}, false, d, SlidePicture{});
    EXPECT_EQ(withCaption.pixelColor(1, 1), kBlue);
    EXPECT_EQ(withCaption.pixelColor(4, 4), kBlue);
    EXPECT_EQ(withCaption.pixelColor(5, 5), kRed);
}

TEST(SlideArea, BackgroundPicturesStartInsideThePlayersBorder) {
    SlideDescription d;
    d.image.bounds = {0, 0, 0, 0};
    d.caption.visible = false;
    const QSize client(52, 40); // the area inside the border is 50 x 38, from (1, 1)
    struct Case {
        const char* what;
        BackgroundEffect effect;
        QImage picture;
        QColor mark; // the colour at `marked`, and not on the border
        std::vector<QPoint> marked, unmarked;
    };
    // A 10 x 10 tile, blue in its top-left 5 x 5: tiles start at the inner corner.
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(kGreen);
    QPainter(&tile).fillRect(0, 0, 5, 5, kBlue);
    // A picture of the inner size with a one-pixel red frame: stretched over the inside exactly,
    // its frame lies on the first and last inner rows and columns.
    QImage framed(50, 38, QImage::Format_RGB32);
    framed.fill(kRed);
    QPainter(&framed).fillRect(1, 1, 48, 36, kGreen);
    const Case cases[] = {
        {"tiled",
         BackgroundEffect::TileImage,
         tile,
         kBlue,
         {{1, 1}, {5, 5}, {11, 1}, {41, 31}, {45, 35}},
         {{6, 6}, {10, 1}, {1, 10}, {50, 38}}},
        {"stretched",
         BackgroundEffect::StretchImage,
         framed,
         kRed,
         {{1, 1}, {50, 1}, {1, 38}, {50, 38}, {25, 1}},
         {{2, 2}, {49, 37}, {25, 20}}},
    };
    const QPoint border[] = {{0, 0}, {0, 5}, {5, 0}, {25, 0}, {51, 20}, {25, 39}, {51, 39}};
    for (const Case& c : cases) {
        d.background.effect = c.effect;
        d.background.picture = c.picture;
        const QImage image = renderPlayerClient(client, false, d, SlidePicture{});
        for (QPoint p : c.marked)
            EXPECT_EQ(image.pixelColor(p), c.mark) << c.what << " " << p.x() << "," << p.y();
        for (QPoint p : c.unmarked)
            EXPECT_EQ(image.pixelColor(p), kGreen) << c.what << " " << p.x() << "," << p.y();
        for (QPoint p : border)
            EXPECT_NE(image.pixelColor(p), c.mark) << c.what << " " << p.x() << "," << p.y();
    }
}
