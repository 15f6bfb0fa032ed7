/*
 * Checks that the slide writers put the caption, background and picture-box keys into a fresh
 * store in a fixed order. Each test then reads the keys back through the render loaders and
 * expects the same values. Unknown styles and effects are written as what is drawn. A gradient
 * background leaves an earlier bitmap in place. Margins positioning is turned into bounds on an
 * 800 by 600 canvas.
 */
#include "document/slidewriters.h"

#include "render/slide.h"
#include "store/schema.h"
#include "storekeys.h"

#include <gtest/gtest.h>

namespace velmix {
namespace {

using test::keysInWriteOrder;
const QByteArray kSlide = "/photos/beach.jpg";

// Sets every field away from its default, so a key that is not written or not read back shows up
// as a mismatch.
render::Caption someCaption() {
    render::Caption c;
    c.text = QStringLiteral("Two\r\nlines é");
    c.visible = false;
    c.bounds = QRect(12, 34, 56, 0);
    c.font.name = "Verdana";
    c.font.size = 20;
    c.font.bold = true;
    c.style = render::CaptionStyle::Raised;
    c.transparent = false;
    c.color = 255;
    return c;
}

TEST(SlideWriters, CaptionKeysInOrderAndReadBack) {
    // Without text, no CaptionString key is written, and the reader falls back to the slide's file
    // name.
    for (bool withText : {true, false}) {
        SCOPED_TRACE(withText);
        ProjectStore store;
        const render::Caption written = someCaption();
        saveSlideCaption(store, kSlide, written, withText);
        QList<QByteArray> expected{"CaptionVisible", "CaptionTop",         "CaptionLeft",
                                   "CaptionWidth",   "CaptionHeight",      "CaptionFont",
                                   "CaptionEffect",  "CaptionTransparent", "CaptionColor"};
        if (withText)
            expected.prepend("CaptionString");
        EXPECT_EQ(keysInWriteOrder(store, kSlide), expected);
        EXPECT_TRUE(store.isModified());
        // The Raised style is stored under the name Raised3d.
        EXPECT_EQ(store.readString(kSlide, "CaptionEffect", ""), "Raised3d");

        // The reader gives back what was written; a zero height is not measured.
        render::Caption read;
        render::loadSlideCaption(store, kSlide, read);
        EXPECT_EQ(read.text, withText ? written.text : QStringLiteral("beach.jpg"));
        EXPECT_EQ(read.visible, written.visible);
        EXPECT_EQ(read.bounds, written.bounds);
        EXPECT_EQ(read.font, written.font);
        EXPECT_EQ(read.style, written.style);
        EXPECT_EQ(read.transparent, written.transparent);
        EXPECT_EQ(read.color, written.color);
    }
}

TEST(SlideWriters, UnknownStylesAndEffectsAreStoredAsWhatIsDrawn) {
    ProjectStore store;
    render::Caption caption;
    caption.style = render::CaptionStyle::Unknown;
    saveSlideCaption(store, kSlide, caption, false);
    // An unknown caption style is stored as Normal3d.
    EXPECT_EQ(store.readString(kSlide, "CaptionEffect", ""), "Normal3d");

    render::SlideBackground bg;
    bg.effect = render::BackgroundEffect::Unknown;
    bg.picture = QImage();
    saveSlideBackground(store, kSlide, bg);
    // An unknown background effect is stored as bdFlat.
    EXPECT_EQ(store.readString(kSlide, "BackgroundEffect", ""), "bdFlat");
}

TEST(SlideWriters, BackgroundGradientKeepsEarlierBitmap) {
    ProjectStore store;
    render::SlideBackground tiled;
    tiled.effect = render::BackgroundEffect::TileImage;
    tiled.colorStart = 0x0000FF;
    tiled.colorEnd = 0x00FF00;
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    tiled.picture = picture;
    saveSlideBackground(store, kSlide, tiled);
    EXPECT_EQ(
        keysInWriteOrder(store, kSlide),
        (QList<QByteArray>{"ColorStart", "ColorEnd", "BackgroundEffect", "BackgroundBitmap"}));
    const QByteArray bitmap = store.readBlob(kSlide, "BackgroundBitmap");
    // The bitmap blob starts with the BMP signature "BM".
    EXPECT_TRUE(bitmap.startsWith("BM"));

    render::SlideBackground read;
    render::loadSlideBackground(store, kSlide, read);
    EXPECT_EQ(read.effect, render::BackgroundEffect::TileImage);
    EXPECT_EQ(read.colorStart, 0x0000FF);
    ASSERT_EQ(read.picture.size(), QSize(7, 3));
    EXPECT_EQ(read.picture.pixelColor(3, 1), QColor(10, 200, 30));

    // A gradient writes its three keys and leaves the bitmap alone.
    render::SlideBackground gradient;
    gradient.colorStart = 1;
    // A default background with colorStart 1 writes bdUp and its two colours. The bitmap key
    // written earlier is left byte for byte.
    saveSlideBackground(store, kSlide, gradient);
    EXPECT_EQ(store.readString(kSlide, "BackgroundEffect", ""), "bdUp");
    EXPECT_EQ(store.readInteger(kSlide, "ColorStart", 0), 1);
    EXPECT_EQ(store.readBlob(kSlide, "BackgroundBitmap"), bitmap);
}

TEST(SlideWriters, ImageKeysInOrderAndMovedPicture) {
    ProjectStore store;
    render::PictureBox box;
    box.bounds = QRect(-5, 7, 300, 200);
    box.center = false;
    box.stretch = true;
    box.proportional = false;
    // Positioning 1 with margins 40 and 50 is written after the plain bounds keys.
    saveSlideImage(store, kSlide, box, {1, 40, 50});
    EXPECT_EQ(keysInWriteOrder(store, kSlide),
              (QList<QByteArray>{"ImageWidth", "ImageHeight", "ImageTop", "ImageLeft",
                                 "ImageCenter", "ImageStretched", "ImageProportional",
                                 "ImagePositioning", "ImageLeftMargin", "ImageTopMargin"}));
    EXPECT_EQ(readPicturePositioning(store, kSlide), (PicturePositioning{1, 40, 50}));
    render::PictureBox read;
    render::loadPictureBox(store, kSlide, render::SlideArea::canvas({800, 600}), read);
    // On the 800 by 600 canvas, the 40 and 50 margins give left 40, top 50, width 800 - 80 = 720
    // and height 600 - 100 = 500. The stored bounds are ignored.
    EXPECT_EQ(read.bounds, QRect(40, 50, 720, 500)); // by margins
    EXPECT_FALSE(read.center);
    EXPECT_FALSE(read.proportional);

    // Moving the picture turns it absolute with the moved bounds.
    ProjectStore moved;
    saveMovedPicture(moved, kSlide, QRect(3, 4, 50, 60));
    EXPECT_EQ(keysInWriteOrder(moved, kSlide),
              (QList<QByteArray>{"ImageWidth", "ImageHeight", "ImageTop", "ImageLeft",
                                 "ImagePositioning"}));
    // Moving the picture writes positioning 0, so the loader uses the moved bounds.
    EXPECT_EQ(moved.readInteger(kSlide, "ImagePositioning", 1), 0);
    render::loadPictureBox(moved, kSlide, render::SlideArea::canvas({800, 600}), read);
    EXPECT_EQ(read.bounds, QRect(3, 4, 50, 60));
}

TEST(SlideWriters, AbsentPositioningReadsAsMarginsOf30) {
    ProjectStore store;
    // With no keys at all, the store reads as margins positioning with 30 on each side.
    EXPECT_EQ(readPicturePositioning(store, kSlide), (PicturePositioning{1, 30, 30}));
}

} // namespace
} // namespace velmix
