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

    // The 3-D styles: which shades appear.
    struct Case {
        CaptionStyle style;
        bool light, dark;
    };
    const Case cases[] = {
        {CaptionStyle::Normal, false, false},  {CaptionStyle::Unknown, false, false},
        {CaptionStyle::Recessed, true, true},  {CaptionStyle::Raised, true, true},
        {CaptionStyle::Shadowed, false, true},
    };
    c.bounds = {10, 10, 120, 40};
    for (const Case& k : cases) {
        c.style = k.style;
        QImage image = draw(c);
        EXPECT_EQ(countNear(image, c.bounds, Qt::white, 10) > 5, k.light) << int(k.style);
        EXPECT_EQ(countNear(image, c.bounds, QColor(128, 128, 128), 10) > 5, k.dark)
            << int(k.style);
    }
    // The shadow sits 5 pixels right and 5 up: the ink reaches 5 pixels further right.
    c.style = CaptionStyle::Normal;
    const QImage plain = draw(c);
    c.style = CaptionStyle::Shadowed;
    const QImage shadowed = draw(c);
    auto rightmostInk = [](const QImage& img) {
        int best = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != kGreen)
                    best = qMax(best, x);
        return best;
    };
    EXPECT_EQ(rightmostInk(shadowed) - rightmostInk(plain), 5);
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
