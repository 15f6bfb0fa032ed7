// "Edit Background" on the real dialog.
#include "dialogfixture.h"
#include "editor/dialogs/backgrounddialog.h"
#include "editor/dialogs/dialogchoices.h"
#include "editor/widgets/colorcombobox.h"
#include "editor/widgets/radiogroup.h"
#include "render/picturedecoder.h"
#include "render/slidepainter.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace velmix;
using namespace velmix::test;
using render::BackgroundEffect;

namespace {

// A 40 x 30 picture of 5-pixel squares chosen by the parity of x / 5 + y / 5: pixel (0, 0) gives 0
// and is blue, pixel (5, 0) gives 1 and is red. It is RGB32 and built the same way on each call,
// so it compares exactly with pictures read back from the store or a file.
QImage checkerPicture() {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ((x / 5 + y / 5) % 2) ? qRgb(200, 20, 20) : qRgb(20, 20, 200));
    return image;
}

// Colour values hold red in the low byte, so colorStart 0x0000FF shows as "Red" and colorEnd
// 0xFF0000 as "Blue" in the first test.
render::SlideBackground stretchedBackground() {
    render::SlideBackground bg;
    bg.colorStart = 0x0000FF;
    bg.colorEnd = 0xFF0000;
    bg.effect = BackgroundEffect::StretchImage;
    bg.picture = checkerPicture();
    return bg;
}

// Decodes the slide's BackgroundBitmap blob with the renderer's decoder and converts it to RGB32,
// the format checkerPicture uses, so QImage equality compares pixels and not formats.
QImage storedPicture(const ProjectStore& store, const QByteArray& slide) {
    return render::decodePictureBytes(store.readBlob(slide, "BackgroundBitmap"))
        .convertToFormat(QImage::Format_RGB32);
}

// Grabs the preview panel's drawing from the widget and converts it to the same format that
// rendered produces.
QImage previewOf(QWidget* dialog) {
    return child<QWidget>(dialog, "pnlPreview")
        ->grab()
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Paints what the renderer draws for the background at the given size; the tests pass 284 x 223,
// the preview panel's size, so a matching preview shows that the dialog draws through the
// renderer.
QImage rendered(QSize size, const render::SlideBackground& bg) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    render::paintBackground(painter, size, bg);
    return image;
}

} // namespace

TEST(BackgroundDialog, OpensOnAStretchedPictureAndKeepsItStretched) {
    SlideProject p;
    runWithDialog(
        [&] {
            return editSlideBackground(nullptr, stretchedBackground(), p.selection(),
                                       changeStore(p.store));
        },
        [](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Edit Background");
            EXPECT_TRUE(child<QRadioButton>(d, "rbImage")->isChecked());
            // Index 1 of the image options means stretching and index 0 means tiling, as the
            // StretchImage result and the tiled default in the next test show.
            EXPECT_EQ(child<RadioGroup>(d, "rgImageOptions")->itemIndex(), 1);
            EXPECT_EQ(child<ColorComboBox>(d, "cboStart")->currentText(), "Red");
            EXPECT_EQ(child<ColorComboBox>(d, "cboEnd")->currentText(), "Blue");
            // With the picture side chosen, the colour pickers are disabled and the image button
            // is enabled; the gradient side reverses this.
            EXPECT_FALSE(child<QWidget>(d, "cboStart")->isEnabled());
            EXPECT_TRUE(child<QWidget>(d, "btnChangeImage")->isEnabled());
            EXPECT_EQ(child<RadioGroup>(d, "rgApplyTo")->title(), "Apply Background To");
            EXPECT_EQ(child<QWidget>(d, "pnlPreview")->size(), QSize(284, 223));
            child<QPushButton>(d, "btnOK")->click();
        });
    // Only the slide that the default selection points at is written; p.all[0] gets no key.
    EXPECT_EQ(p.store.readString(p.all[1], "BackgroundEffect", ""), "bdStretchImage");
    EXPECT_EQ(storedPicture(p.store, p.all[1]), checkerPicture());
    EXPECT_FALSE(p.store.keyExists(p.all[0], "BackgroundEffect"));
}

TEST(BackgroundDialog, RefreshEnablesOneSideAndSetsThePreviewEffect) {
    render::SlideBackground gradient;
    gradient.colorStart = 0x00FFFF;
    gradient.colorEnd = 0x008000;
    BackgroundDialog d(gradient);
    d.show();
    EXPECT_TRUE(child<QRadioButton>(&d, "rbGradient")->isChecked());
    EXPECT_EQ(child<RadioGroup>(&d, "rgImageOptions")->itemIndex(), 0); // "Tiled"
    EXPECT_FALSE(child<QWidget>(&d, "rgImageOptions")->isEnabled());
    EXPECT_FALSE(child<QWidget>(&d, "btnChangeImage")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&d, "cboEnd")->isEnabled());
    // The preview is the renderer's own drawing.
    EXPECT_LE(maxChannelDifference(previewOf(&d), rendered({284, 223}, gradient)), 0);

    child<QRadioButton>(&d, "rbImage")->click();
    EXPECT_FALSE(child<QWidget>(&d, "cboEnd")->isEnabled());
    EXPECT_TRUE(child<QWidget>(&d, "btnChangeImage")->isEnabled());
    child<RadioGroup>(&d, "rgImageOptions")->button(1)->click();
    child<QPushButton>(&d, "btnOK")->click();
    EXPECT_EQ(d.background().effect, BackgroundEffect::StretchImage);
    // No picture was chosen: the one the panel held goes with it.
    EXPECT_EQ(d.background().picture, gradient.picture);
}

TEST(BackgroundDialog, ColourPickersChangeThePreviewAtOnce) {
    BackgroundDialog d(render::SlideBackground{});
    d.show();
    auto* start = child<ColorComboBox>(&d, "cboStart");
    // Emitting activated acts like a user's pick from the list, and the preview must follow
    // without OK being pressed.
    emit start->activated(start->findText("Navy"));
    auto* end = child<ColorComboBox>(&d, "cboEnd");
    // "Custom..." asks the colour dialog.
    {
        ModalScript script({[](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(QColor(1, 2, 3));
            dialog->accept();
        }});
        // The last entry is "Custom...", which opens the colour dialog; the script above answers
        // it with RGB 1, 2, 3.
        emit end->activated(end->count() - 1);
    }
    // The colour is stored as 0x030201, with red in the low byte, but named "#010203" in the usual
    // red-first order.
    EXPECT_EQ(end->color(), 0x030201);
    EXPECT_EQ(end->currentText(), "#010203");
    render::SlideBackground expected;
    // Navy is 0x800000 in this layout, which is blue 128 with no red or green.
    expected.colorStart = 0x800000;
    expected.colorEnd = 0x030201;
    EXPECT_LE(maxChannelDifference(previewOf(&d), rendered({284, 223}, expected)), 0);
    child<QPushButton>(&d, "btnOK")->click();
    EXPECT_EQ(d.background().colorStart, 0x800000);
    // A default background confirmed on the gradient side comes back with the Up effect.
    EXPECT_EQ(d.background().effect, BackgroundEffect::Up);
}

TEST(BackgroundDialog, ChangeImageLoadsThroughTheDecoderOrSaysWhyNot) {
    QTemporaryDir dir;
    const QString good = dir.filePath("tile.png");
    ASSERT_TRUE(checkerPicture().save(good));
    const QString bad = dir.filePath("broken.png");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has a picture's name but holds bytes no decoder reads, so loading it must fail.
        f.write("not a picture at all");
    }
    render::SlideBackground tiled;
    tiled.effect = BackgroundEffect::TileImage;
    BackgroundDialog d(tiled);
    d.show();
    QString message;
    {
        // The handlers answer modal windows in order: first the file dialog, which picks the
        // broken file, then the message box that must follow, whose text answerBox keeps in
        // message.
        ModalScript script(
            {[&](QWidget* w) {
                 auto* files = qobject_cast<QFileDialog*>(w);
                 ASSERT_NE(files, nullptr);
                 EXPECT_EQ(files->windowTitle(), "Background Image");
                 EXPECT_TRUE(files->nameFilters().value(0).startsWith("Common Graphic Files ("));
                 typeAndAccept(files, dir.path(), "broken.png");
             },
             answerBox(QMessageBox::Ok, &message)});
        child<QPushButton>(&d, "btnChangeImage")->click();
        // The handlers run inside the click's modal loops, so the test waits until both have been
        // used before it checks the message.
        EXPECT_TRUE(waitFor([&] { return script.pending() == 0; }));
    }
    EXPECT_TRUE(message.contains("broken.png")) << message.toStdString();
    EXPECT_EQ(previewOf(&d), rendered({284, 223}, tiled)); // still the default picture

    // loadPicture takes the path directly, without the file dialog, and returns whether decoding
    // succeeded; the preview then shows the checker tiled.
    ASSERT_TRUE(d.loadPicture(good));
    tiled.picture = checkerPicture();
    EXPECT_EQ(previewOf(&d), rendered({284, 223}, tiled));
}

TEST(BackgroundDialog, EverySlideOfTheScopeGetsThePictureAndAGradientKeepsOldBitmaps) {
    SlideProject p;
    const QByteArray oldBitmap = "an earlier bitmap";
    for (const QByteArray& slide : p.all)
        p.store.writeBlob(slide, "BackgroundBitmap", oldBitmap);

    // A gradient for all slides: colours and effect, earlier bitmaps untouched.
    render::SlideBackground gradient = stretchedBackground();
    // The background still carries the checker picture, but with a gradient effect the dialog must
    // not store it.
    gradient.effect = BackgroundEffect::Up;
    runWithDialog(
        [&] { return editSlideBackground(nullptr, gradient, p.selection(), changeStore(p.store)); },
        [](QWidget* d) {
            // Apply-to index 2 reaches every slide of p.all, as the loop below checks.
            child<RadioGroup>(d, "rgApplyTo")->button(2)->click();
            child<QPushButton>(d, "btnOK")->click();
        });
    for (const QByteArray& slide : p.all) {
        EXPECT_EQ(p.store.readString(slide, "BackgroundEffect", ""), "bdUp");
        EXPECT_EQ(p.store.readInteger(slide, "ColorStart", 0), 0x0000FF);
        EXPECT_EQ(p.store.readBlob(slide, "BackgroundBitmap"), oldBitmap);
    }

    // Tiled on the selected slides: each gets the picture; changing one leaves the others.
    runWithDialog(
        [&] {
            return editSlideBackground(nullptr, stretchedBackground(),
                                       p.selection({p.all[0], p.all[2]}), changeStore(p.store));
        },
        [](QWidget* d) {
            child<RadioGroup>(d, "rgImageOptions")->button(0)->click();
            // Apply-to index 1 reaches only the selected slides, here p.all[0] and p.all[2].
            child<RadioGroup>(d, "rgApplyTo")->button(1)->click();
            child<QPushButton>(d, "btnOK")->click();
        });
    for (const QByteArray& slide : {p.all[0], p.all[2]}) {
        EXPECT_EQ(p.store.readString(slide, "BackgroundEffect", ""), "bdTileImage");
        EXPECT_EQ(storedPicture(p.store, slide), checkerPicture());
    }
    // Slide 1 is outside the selection and keeps its earlier blob.
    EXPECT_EQ(p.store.readBlob(p.all[1], "BackgroundBitmap"), oldBitmap);
    // Each slide holds its own copy of the picture: replacing slide 0's blob leaves slide 2's blob
    // still decoding to the checker.
    p.store.writeBlob(p.all[0], "BackgroundBitmap", "replaced");
    EXPECT_EQ(storedPicture(p.store, p.all[2]), checkerPicture());
}

TEST(BackgroundDialog, CancelWritesNothing) {
    SlideProject p;
    const bool confirmed = runWithDialog(
        [&] {
            return editSlideBackground(nullptr, stretchedBackground(), p.selection(),
                                       changeStore(p.store));
        },
        [](QWidget* d) {
            // A change made before Cancel must also leave the store untouched.
            child<QRadioButton>(d, "rbGradient")->click();
            child<QPushButton>(d, "btnCancel")->click();
        });
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(p.store.isModified());
    // Not even an empty row is created for any slide.
    EXPECT_TRUE(p.store.table().rows.empty());
}

TEST(BackgroundDialog, OtherColourEffectsOpenAsTheGradientAndStayWhenConfirmed) {
    // Projects may hold any of the player's effects; confirming must not turn them into an
    // empty tiled picture.
    for (BackgroundEffect effect : {BackgroundEffect::HorzOut, BackgroundEffect::Flat}) {
        render::SlideBackground bg;
        bg.effect = effect;
        bg.colorStart = 0x00FFFF;
        bg.colorEnd = 0x008000;
        BackgroundDialog d(bg);
        d.show();
        // Effects other than the gradient and picture ones open on the gradient side and preview
        // exactly as the renderer draws them.
        EXPECT_TRUE(child<QRadioButton>(&d, "rbGradient")->isChecked());
        EXPECT_LE(maxChannelDifference(previewOf(&d), rendered({284, 223}, bg)), 0);
        child<QPushButton>(&d, "btnOK")->click();
        // Confirming without changing anything keeps the effect the dialog was given, rather than
        // replacing it with a default.
        EXPECT_EQ(d.background().effect, effect);
    }
}
