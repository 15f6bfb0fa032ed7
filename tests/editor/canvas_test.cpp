// The slide canvas and its designer on the real widgets.
#include "canvasfixture.h"

#include "render/slidepainter.h"
#include "store/schema.h"

#include "testutils.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace velmix::test {
namespace {

using Control = SlideCanvas::Control;

class CanvasTest : public CanvasFixture {
protected:
    // One slide, shown.
    QString showOne(QSize pictureSize = QSize(400, 300)) {
        const QString path = makePicture("photo.png", pictureSize, QColor(200, 30, 30));
        addAndWait({path});
        slides->showFirst();
        return path;
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(canvas, Qt::Key(k), mods);
    }
};

TEST_F(CanvasTest, ShowsTheSlideAtTheShowSizeCentredAndAsTheRendererDrawsIt) {
    const QString path = showOne();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(canvas->size(), QSize(800, 600));
    EXPECT_EQ(canvas->pos(), QPoint((canvas->parentWidget()->width() - 800) / 2, 10));
    EXPECT_EQ(currentSlide(), path);
    EXPECT_EQ(panel1(), "photo.png");
    EXPECT_TRUE(designer->isActive());
    // The picture box by margins, the caption at 8, 8 with the file name.
    EXPECT_EQ(canvas->findChild<QWidget*>("imgSlide")->geometry(), QRect(30, 30, 740, 540));
    EXPECT_EQ(canvas->caption().text, "photo.png");
    EXPECT_EQ(canvas->findChild<QWidget*>("lblCaption")->pos(), QPoint(8, 8));

    // Pixel for pixel what the shared renderer draws from the store.
    const render::SlideDescription d =
        render::loadSlide(store(), path.toUtf8(), render::SlideArea::canvas(QSize(800, 600)));
    const render::SlidePicture picture = render::loadSlidePicture(store(), path.toUtf8(), d.image);
    const QImage expected = render::renderCanvas(QSize(800, 600), d, picture);
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(maxChannelDifference(shown, expected), 0);
    // The picture is drawn: red in the middle, white outside its placed rectangle (740 x 555
    // would not fit, so 720 x 540 at 40, 30).
    EXPECT_EQ(QColor(shown.pixel(400, 300)), QColor(200, 30, 30));
    EXPECT_EQ(QColor(shown.pixel(35, 300)), QColor(Qt::white));
}

TEST_F(CanvasTest, LargeShowScrollsAndFullScreenTakesTheScreen) {
    ProjectOptions options;
    options.width = 1600;
    options.height = 1200;
    document().setProjectOptions(options);
    showOne();
    EXPECT_EQ(canvas->size(), QSize(1600, 1200));
    EXPECT_EQ(canvas->x(), 0); // wider than the scroll box: from its left edge
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);

    options.width = -1;
    document().setProjectOptions(options);
    EXPECT_EQ(canvas->size(), view->screen()->size());
    // Relative placement follows the new size.
    EXPECT_EQ(canvas->pictureBox().bounds.width(), view->screen()->size().width() - 60);
}

TEST_F(CanvasTest, DraggingThePictureWritesItsBoundsOnceAndMakesItAbsolute) {
    const QString path = showOne();
    const QByteArray section = path.toUtf8();
    document().setModified(false);
    QSignalSpy moved(designer, &SlideDesigner::controlMoved);
    dragMouse(canvas, {300, 300}, {340, 330});
    EXPECT_EQ(designer->selected(), Control::Picture);
    EXPECT_EQ(moved.count(), 1);
    const QRect expected(70, 60, 740, 540);
    EXPECT_EQ(canvas->pictureBox().bounds, expected);
    EXPECT_EQ(store().readInteger(section, "ImageLeft", -1), 70);
    EXPECT_EQ(store().readInteger(section, "ImageTop", -1), 60);
    EXPECT_EQ(store().readInteger(section, "ImageWidth", -1), 740);
    EXPECT_EQ(store().readInteger(section, "ImageHeight", -1), 540);
    EXPECT_EQ(store().readInteger(section, "ImagePositioning", 1), 0);
    EXPECT_TRUE(store().isModified());
    // Shown again, the picture is where it was dropped.
    slides->showFirst();
    EXPECT_EQ(canvas->pictureBox().bounds, expected);

    // Sizing by the top-left handle of the selected picture.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {300, 300});
    ASSERT_EQ(designer->selected(), Control::Picture);
    dragMouse(canvas, {71, 61}, {101, 81});
    EXPECT_EQ(canvas->pictureBox().bounds, QRect(100, 80, 710, 520));
    EXPECT_EQ(store().readInteger(section, "ImageWidth", -1), 710);
    EXPECT_EQ(store().readInteger(section, "ImageLeft", -1), 100);
    EXPECT_EQ(moved.count(), 2);
    // A click without moving reports nothing.
    dragMouse(canvas, {300, 300}, {300, 300});
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(CanvasTest, KeyboardSelectsMovesAndSizesTheCaption) {
    const QString path = showOne();
    const QByteArray section = path.toUtf8();
    canvas->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(designer->selected(), Control::Panel);
    key(Qt::Key_Right);
    EXPECT_EQ(designer->selected(), Control::Picture);
    key(Qt::Key_Tab);
    EXPECT_EQ(designer->selected(), Control::Caption);
    key(Qt::Key_Down); // past the last: back to the panel
    EXPECT_EQ(designer->selected(), Control::Panel);
    key(Qt::Key_Up);
    EXPECT_EQ(designer->selected(), Control::Caption);
    const QRect start = canvas->caption().bounds;
    ASSERT_FALSE(store().keyExists(section, "CaptionString"));

    QSignalSpy moved(designer, &SlideDesigner::controlMoved);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(store().readInteger(section, "CaptionLeft", 0), start.x() + 1);
    // The caption text is written with the move, even never edited: the file name.
    EXPECT_EQ(store().readString(section, "CaptionString", ""), "photo.png");
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(store().readInteger(section, "CaptionTop", 0), start.y() + 8);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(store().readInteger(section, "CaptionWidth", 0), start.width() + 1);
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(store().readInteger(section, "CaptionHeight", 0), start.height() - 1);
    EXPECT_EQ(moved.count(), 4);
    EXPECT_EQ(canvas->caption().bounds,
              QRect(start.x() + 1, start.y() + 8, start.width() + 1, start.height() - 1));

    // The picture by keyboard: written as absolute bounds.
    key(Qt::Key_Backtab);
    ASSERT_EQ(designer->selected(), Control::Picture);
    key(Qt::Key_Left, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(store().readInteger(section, "ImageLeft", -1), 29);
    EXPECT_EQ(store().readInteger(section, "ImageTop", -1), 30);
    EXPECT_EQ(store().readInteger(section, "ImageHeight", -1), 541);
    EXPECT_EQ(store().readInteger(section, "ImagePositioning", 1), 0);
    EXPECT_EQ(moved.count(), 6);

    // The locked panel neither moves nor sizes.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(designer->selected(), Control::Panel);
    key(Qt::Key_Right, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(moved.count(), 6);
    EXPECT_EQ(canvas->pos().x(), (canvas->parentWidget()->width() - 800) / 2);
}

TEST_F(CanvasTest, MouseDragOfTheCaptionShowsAHintAndWritesTheCaptionKeys) {
    const QString path = showOne();
    const QByteArray section = path.toUtf8();
    const QRect start = canvas->caption().bounds;
    const QPoint grab = start.center();
    sendMouse(canvas, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, grab + QPoint(100, 200), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(designer->selected(), Control::Caption);
    EXPECT_EQ(designer->hint(),
              QStringLiteral("Left %1, Top %2").arg(start.x() + 100).arg(start.y() + 200));
    EXPECT_FALSE(store().keyExists(section, "CaptionLeft")); // written when let go
    sendMouse(canvas, QEvent::MouseButtonRelease, grab + QPoint(100, 200), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_TRUE(designer->hint().isEmpty());
    EXPECT_EQ(store().readInteger(section, "CaptionLeft", 0), start.x() + 100);
    EXPECT_EQ(store().readInteger(section, "CaptionTop", 0), start.y() + 200);
    EXPECT_EQ(store().readString(section, "CaptionEffect", ""), "Normal3d");
    EXPECT_TRUE(store().readBool(section, "CaptionTransparent", false));
    // Escape during a drag puts the caption back and writes nothing.
    const QRect now = canvas->caption().bounds;
    document().setModified(false);
    sendMouse(canvas, QEvent::MouseButtonPress, now.center(), Qt::LeftButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, now.center() + QPoint(50, 0), Qt::NoButton,
              Qt::LeftButton);
    QTest::keyClick(canvas, Qt::Key_Escape);
    sendMouse(canvas, QEvent::MouseButtonRelease, now.center() + QPoint(50, 0), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_EQ(canvas->caption().bounds, now);
    EXPECT_FALSE(store().isModified());
}

TEST_F(CanvasTest, AlignmentWritesLikeAMove) {
    const QString path = showOne();
    designer->select(Control::Caption);
    const QRect start = canvas->caption().bounds;
    QSignalSpy moved(designer, &SlideDesigner::controlMoved);
    designer->alignSelected(true, true);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(store().readInteger(path.toUtf8(), "CaptionLeft", 0), (800 - start.width()) / 2);
    EXPECT_EQ(store().readInteger(path.toUtf8(), "CaptionTop", 0), (600 - start.height()) / 2);
    EXPECT_EQ(store().readString(path.toUtf8(), "CaptionString", ""), "photo.png");
    // Aligned already: no change, no report. The panel is never aligned.
    designer->alignSelected(true, true);
    designer->select(Control::Panel);
    designer->alignSelected(true, true);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(CanvasTest, ContextMenuAndDoubleClick) {
    showOne();
    QMenu* menu = canvas->findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Properties...");
    EXPECT_EQ(menu->actions()[1]->text(), "Align...");
    auto openMenuAt = [&](QPoint p) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, canvas->mapToGlobal(p));
        QApplication::sendEvent(canvas, &event);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        const bool alignEnabled = menu->actions()[1]->isEnabled();
        menu->close();
        return alignEnabled;
    };
    EXPECT_FALSE(openMenuAt({5, 590})); // the panel
    EXPECT_EQ(designer->selected(), Control::Panel);
    EXPECT_TRUE(openMenuAt({400, 300})); // the picture
    EXPECT_EQ(designer->selected(), Control::Picture);

    // Each opens the control's property dialog, cancelled here.
    QStringList opened;
    auto cancelNoting = [&](QWidget* w) {
        opened << w->objectName();
        cancelDialog()(w);
    };
    ModalScript dialogs({cancelNoting, cancelNoting, cancelNoting});
    QSignalSpy properties(designer, &SlideDesigner::propertiesRequested);
    menu->actions()[0]->trigger();
    ASSERT_EQ(properties.count(), 1);
    EXPECT_EQ(properties[0][0].value<Control>(), Control::Picture);

    QSignalSpy doubled(designer, &SlideDesigner::controlDoubleClicked);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->caption().bounds.center());
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(5, 590));
    EXPECT_EQ(opened, (QStringList{"frmEditImage", "frmEditLabel", "frmBackground"}));
    ASSERT_EQ(doubled.count(), 2);
    EXPECT_EQ(doubled[0][0].value<Control>(), Control::Caption);
    EXPECT_EQ(doubled[1][0].value<Control>(), Control::Panel);
}

TEST_F(CanvasTest, SelectedControlShowsBlackHandles) {
    showOne();
    designer->select(Control::Picture);
    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(30, 30)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(769, 569)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(30, 299)), QColor(Qt::black)); // left edge middle
    EXPECT_EQ(QColor(shot.pixel(35, 35)), QColor(Qt::white));
}

// On a black picture the handles keep a light rim and the frame light gaps between its dark
// dashes; on a light one the dark fill and dashes show.
TEST_F(CanvasTest, HandlesAndTheFrameStayVisibleOnDarkAndLightSlides) {
    for (const QColor& colour : {QColor(Qt::black), QColor(Qt::white)}) {
        SCOPED_TRACE(colour.name().toStdString());
        // As large as its box, so the whole frame lies over the picture.
        const QString path = makePicture(colour.name().mid(1) + ".png", QSize(740, 540), colour);
        addAndWait({path});
        slides->showLast();
        designer->select(Control::Picture);
        const QRect box = canvas->pictureBox().bounds; // 30, 30, 740 x 540
        const QImage shot = canvas->grab().toImage();
        // The middle of the top edge: the handle's dark fill inside a light rim.
        const QPoint top(box.center().x(), box.top());
        EXPECT_EQ(QColor(shot.pixel(top)), QColor(Qt::black));
        EXPECT_EQ(QColor(shot.pixel(top + QPoint(0, -3))), QColor(Qt::white));
        EXPECT_EQ(QColor(shot.pixel(top + QPoint(-3, 0))), QColor(Qt::white));
        // Along the left edge, over the picture, the frame shows both tones.
        QSet<QRgb> frame;
        for (int y = box.top() + 60; y < box.top() + 120; ++y)
            frame.insert(shot.pixel(box.left(), y) & 0xFFFFFF);
        EXPECT_TRUE(frame.contains(0x000000) && frame.contains(0xFFFFFF));
    }
}

TEST_F(CanvasTest, VanishedPictureLeavesTheSlideAndTheDesignerUsable) {
    const QString path = showOne();
    const QString second = makePicture("second.png");
    addAndWait({second});
    ASSERT_TRUE(QFile::remove(path));
    slides->showFirst();
    const QString error = canvasCommands->pictureError();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(canvas->picture().isNull());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->updatesEnabled());
    EXPECT_TRUE(designer->isActive());
    // The reason is in the status bar and drawn in the picture box, not a blank slide.
    EXPECT_EQ(panel1(), error);
    EXPECT_EQ(canvas->findChild<QWidget*>("imgSlide")->accessibleName(), "Picture: " + error);
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(400, 300)), QColor(Qt::white));
    EXPECT_EQ(QColor(shown.pixel(36, 36)), QColor(255, 255, 225)); // the note's paper
    int inked = 0;                                                 // the note's text
    for (int x = 40; x < 240; ++x)
        inked += qGray(shown.pixel(x, 44)) < 128;
    EXPECT_GT(inked, 0);
    // Still editable: the caption moves and is written.
    designer->select(Control::Caption);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(store().readInteger(path.toUtf8(), "CaptionTop", 0), 9);
    slides->showNext();
    EXPECT_TRUE(canvasCommands->pictureError().isEmpty());
}

// An arrow key held down steps faster than pictures decode: each slide is drawn at once from
// its strip thumbnail, and the slide reached is decoded once the keys stop, drawn exactly as the
// renderer draws it. A key after a pause, like a click, draws the decoded picture at once.
TEST_F(CanvasTest, QuickArrowKeysDrawThumbnailsUntilTheStepsStop) {
    const QColor colours[] = {{200, 30, 30}, {30, 160, 60}, {40, 60, 210}, {220, 180, 20}};
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << makePicture(QStringLiteral("%1.png").arg(i), QSize(1600, 1200), colours[i]);
    addAndWait(paths);
    slides->showFirst();
    // Keys within a second of each other are quick ones, also on a busy machine.
    canvasCommands->setQuickStepInterval(1000);
    const QSize decoded(720, 540); // the 740 x 540 box holds a 4:3 picture at this size
    const auto centre = [this] { return QColor(canvas->grab().toImage().pixel(400, 300)); };
    strip->setFocus();

    QTest::keyClick(strip, Qt::Key_Right); // the first step decodes
    EXPECT_FALSE(canvasCommands->showsThumbnail());
    EXPECT_EQ(canvas->picture().image.size(), decoded);
    const std::pair<Qt::Key, int> quickSteps[] = {
        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}};
    for (const auto& [key, i] : quickSteps) {
        SCOPED_TRACE(i);
        QTest::keyClick(strip, key);
        ASSERT_EQ(currentSlide(), paths[i]);
        EXPECT_TRUE(canvasCommands->showsThumbnail());
        EXPECT_EQ(canvas->picture().image.size(), strip->thumbnail(i).size());
        EXPECT_EQ(canvas->picture().size, QSize(1600, 1200)); // placed as the picture will be
        EXPECT_EQ(centre(), colours[i]);
        EXPECT_EQ(panel1(), QStringLiteral("%1.png").arg(i));
    }
    ASSERT_TRUE(waitFor([&] { return !canvasCommands->showsThumbnail(); }, 10000));
    EXPECT_EQ(canvas->picture().image.size(), decoded);
    const auto rendered = [&](const QString& path) {
        const render::SlideDescription d =
            render::loadSlide(store(), path.toUtf8(), render::SlideArea::canvas(QSize(800, 600)));
        return render::renderCanvas(QSize(800, 600), d,
                                    render::loadSlidePicture(store(), path.toUtf8(), d.image));
    };
    EXPECT_EQ(maxChannelDifference(canvas->grab().toImage(), rendered(paths[2])), 0);

    // The steps stopped: the next key decodes at once.
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_FALSE(canvasCommands->showsThumbnail());
    EXPECT_EQ(maxChannelDifference(canvas->grab().toImage(), rendered(paths[1])), 0);
    // A click right after a key decodes at once too.
    QTest::keyClick(strip, Qt::Key_Right);
    ASSERT_TRUE(canvasCommands->showsThumbnail());
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier,
                      strip->visualRect(3).center());
    EXPECT_FALSE(canvasCommands->showsThumbnail());
    EXPECT_EQ(centre(), colours[3]);
    EXPECT_EQ(canvas->picture().image.size(), decoded);
}

TEST_F(CanvasTest, FollowsTheShowSizeAndKeysWrittenElsewhere) {
    const QString path = showOne();
    const QByteArray section = path.toUtf8();
    // The project options change the show size: the panel and the relative picture follow.
    ProjectOptions options;
    options.width = 1024;
    options.height = 768;
    document().setProjectOptions(options);
    EXPECT_EQ(canvas->size(), QSize(1024, 768));
    EXPECT_EQ(canvas->pictureBox().bounds, QRect(30, 30, 964, 708));
    // A dialog writes the current slide's keys: the canvas shows them.
    render::Caption caption = canvas->caption();
    caption.bounds.moveLeft(200);
    document().setCaption(ApplyScope::ThisSlide, {section}, caption);
    render::SlideBackground background = canvas->background();
    background.colorStart = 255;
    document().setBackground(ApplyScope::ThisSlide, {section}, background);
    EXPECT_EQ(canvas->caption().bounds.x(), 200);
    EXPECT_EQ(canvas->findChild<QWidget*>("lblCaption")->x(), 200);
    EXPECT_EQ(canvas->background().colorStart, 255);
}

TEST_F(CanvasTest, OpeningAProjectFillsTheStripAndShowsTheFirstSlide) {
    const QString a = makePicture("a.png", QSize(300, 200), Qt::blue);
    const QString b = makePicture("b.png");
    const QString file =
        project("show.vlx", {a.toUtf8(), dir.filePath("gone.png").toUtf8(), b.toUtf8()});
    editor.reset();
    // The missing picture is reported by the report window; answer it.
    ModalScript script({[](QWidget* w) { clickButton("btnOK")(w); }});
    start({file});
    attach();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(waitForThumbnails());
    EXPECT_EQ(stripNames(), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(strip->selection(), QList<int>{0});
    EXPECT_EQ(currentSlide(), a);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(document().isModified());
    EXPECT_EQ(strip->thumbnail(0).size(), QSize(100, 66)); // fitted, rounded down
}

} // namespace
} // namespace velmix::test
