// The canvas's zoom: the steps and the fitted factor, drags that store show pixels at any zoom,
// handles that keep their size on screen, the View menu, Ctrl+wheel and the status bar.
#include "canvasfixture.h"

#include "editor/canvas/canvaszoom.h"
#include "editor/canvas/zoomlevels.h"
#include "render/slidepainter.h"

#include "testutils.h"

#include <cmath>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

namespace velmix::test {
namespace {

using Control = SlideCanvas::Control;

TEST(ZoomLevels, StepsFitAndText) {
    struct Fit {
        QSize show, room;
        double factor;
    } fits[] = {
        {{800, 600}, {800, 600}, 1.0},
        {{1600, 1200}, {800, 900}, 0.5},
        {{1920, 1080}, {960, 1000}, 0.5},
        {{640, 480}, {1280, 1200}, 2.0},
        {{800, 600}, {0, 600}, 1.0},
        {{7680, 4320}, {20, 20}, zoom::kMinimum},
        {{160, 120}, {4000, 4000}, zoom::kMaximum},
    };
    for (const Fit& f : fits)
        EXPECT_DOUBLE_EQ(zoom::fitFactor(f.show, f.room), f.factor)
            << f.show.width() << "x" << f.show.height();
    // A factor between steps goes to the neighbouring step; the ends hold.
    EXPECT_DOUBLE_EQ(zoom::zoomedIn(1.0), 1.25);
    EXPECT_DOUBLE_EQ(zoom::zoomedIn(0.6), 0.666667);
    EXPECT_DOUBLE_EQ(zoom::zoomedOut(0.6), 0.5);
    EXPECT_DOUBLE_EQ(zoom::zoomedOut(1.0), 0.75);
    EXPECT_DOUBLE_EQ(zoom::zoomedIn(zoom::kMaximum), zoom::kMaximum);
    EXPECT_DOUBLE_EQ(zoom::zoomedOut(zoom::kMinimum), zoom::kMinimum);
    EXPECT_EQ(zoom::scaled(QSize(1920, 1080), 0.333333), QSize(640, 360));
    EXPECT_EQ(zoom::scaled(QSize(3, 3), 0.05), QSize(1, 1));
    EXPECT_EQ(zoom::percentText(1.0), "100 %");
    EXPECT_EQ(zoom::percentText(0.666667), "67 %");
    EXPECT_EQ(zoom::percentText(0.05), "5.0 %");
}

class ZoomTest : public CanvasFixture {
protected:
    QString showOne() {
        const QString path = makePicture("photo.png", QSize(400, 300), QColor(200, 30, 30));
        addAndWait({path});
        slides->showFirst();
        return path;
    }
    CanvasZoom& zoom() { return window->canvasZoom(); }
    QString zoomText() { return window->findChild<QLabel*>("lblZoom")->text(); }
};

TEST_F(ZoomTest, ADragStoresTheSameShowPixelsAtHalfAndFullSize) {
    const QString path = showOne();
    const QByteArray section = path.toUtf8();
    // The same drags in show pixels: the body by (40, 30), then the top-left handle by (30, 20).
    auto dragAt = [this](double factor) {
        zoom().setFactor(factor);
        EXPECT_EQ(canvas->size(), QSize(int(800 * factor), int(600 * factor)));
        const auto at = [factor](int x, int y) { return QPoint(int(x * factor), int(y * factor)); };
        dragMouse(canvas, at(300, 300), at(340, 330));
        EXPECT_EQ(designer->selected(), Control::Picture);
        // The handle is hit where it is drawn, its size on screen the same at any zoom.
        dragMouse(canvas, canvas->toScreen(canvas->pictureBox().bounds).topLeft() + QPoint(1, 1),
                  at(100, 80) + QPoint(1, 1));
        return canvas->pictureBox().bounds;
    };
    const QRect full = dragAt(1.0);
    EXPECT_EQ(full, QRect(100, 80, 710, 520));
    document().undoStack()->undo();
    document().undoStack()->undo();
    ASSERT_EQ(canvas->pictureBox().bounds, QRect(30, 30, 740, 540));
    const QRect half = dragAt(0.5);
    EXPECT_EQ(half, full);
    EXPECT_EQ(store().readInteger(section, "ImageLeft", -1), 100);
    EXPECT_EQ(store().readInteger(section, "ImageWidth", -1), 710);
    // The control's widget carries its bounds on screen (for screen readers).
    EXPECT_EQ(canvas->pictureControl()->geometry(), QRect(50, 40, 355, 260));
}

TEST_F(ZoomTest, HandlesKeepTheirSizeAndTheSlideIsDrawnScaled) {
    showOne();
    zoom().setFactor(2.0);
    designer->select(Control::Picture);
    const QImage shot = canvas->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1600, 1200));
    // A handle of five screen pixels on the corner at (60, 60), the red picture from 80 on.
    EXPECT_EQ(QColor(shot.pixel(62, 62)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(64, 64)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(800, 600)), QColor(200, 30, 30));
    // At half size, every point away from an edge is the renderer's pixel at twice the place.
    designer->select(Control::None);
    zoom().setFactor(0.5);
    const QImage small = canvas->grab().toImage();
    const QImage full = canvas->renderSlide();
    int compared = 0;
    for (int y = 4; y < 296; y += 7) {
        for (int x = 4; x < 396; x += 7) {
            const QRgb there = full.pixel(2 * x, 2 * y);
            bool flat = true; // the renderer's picture is one colour around the point
            for (int dy = -6; dy <= 6 && flat; ++dy)
                for (int dx = -6; dx <= 6 && flat; ++dx)
                    flat = full.pixel(2 * x + dx, 2 * y + dy) == there;
            if (!flat)
                continue;
            ++compared;
            EXPECT_EQ(QColor(small.pixel(x, y)), QColor(there)) << x << "," << y;
        }
    }
    EXPECT_GT(compared, 2000);
}

TEST_F(ZoomTest, FitFollowsTheWindowAndTheViewMenuAndWheelSetTheZoom) {
    showOne();
    window->trigger(Command::ZoomFit);
    EXPECT_TRUE(zoom().isFit());
    const double fitted = zoom().factor();
    EXPECT_LT(canvas->width(), view->viewport()->width());
    EXPECT_LT(canvas->height() + 10, view->viewport()->height());
    EXPECT_TRUE(zoomText().startsWith("Fit (")) << zoomText().toStdString();
    // A smaller window fits a smaller slide.
    window->resize(700, 700);
    ASSERT_TRUE(waitFor([&] { return zoom().factor() < fitted; }));
    EXPECT_LE(canvas->width(), view->viewport()->width());

    // Ctrl+1, Ctrl+= (and Ctrl++), Ctrl+- through the window's shortcuts.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom().factor(), 1.0);
    EXPECT_EQ(zoomText(), "100 %");
    EXPECT_EQ(canvas->size(), QSize(800, 600));
    QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom().factor(), 1.25);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom().factor(), 0.75);
    EXPECT_EQ(canvas->size(), QSize(600, 450));
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(zoom().isFit());

    // Ctrl+wheel over the canvas zooms; the plain wheel scrolls as before. (A wheel event sent
    // by a program does not travel up from the canvas as the mouse's does: it goes to the scroll
    // box's viewport, where the canvas's would arrive.)
    zoom().setFactor(1.0);
    QWidget* viewport = view->viewport();
    const QPoint at = canvas->mapTo(viewport, QPoint(100, 100));
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom().factor(), 1.25);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom().factor(), 0.75);
    wheel(-120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(zoom().factor(), 0.75);
}

TEST_F(ZoomTest, CtrlWheelKeepsTheShowPointUnderTheMouse) {
    showOne();
    window->resize(560, 520);
    zoom().setFactor(1.0);
    QWidget* viewport = view->viewport();
    ASSERT_TRUE(waitFor([&] {
        return viewport->width() < canvas->width() && viewport->height() < canvas->height();
    }));
    view->horizontalScrollBar()->setValue(70);
    view->verticalScrollBar()->setValue(50);
    // Off the middle, so a zoom about the panel's corner or centre would move it.
    const QPointF at(viewport->width() * 0.7, viewport->height() * 0.6);
    const auto showUnderMouse = [&] {
        return QPointF(canvas->mapFrom(viewport, at)) / canvas->zoom();
    };
    for (int delta : {120, 120, -120, -120}) {
        const QPointF before = showUnderMouse();
        const double factor = zoom().factor();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        QCoreApplication::processEvents(); // the scroll box's own layout comes after
        ASSERT_NE(zoom().factor(), factor);
        const QPointF after = showUnderMouse();
        EXPECT_LE(std::abs(after.x() - before.x()), 1.0) << delta << " at " << zoom().factor();
        EXPECT_LE(std::abs(after.y() - before.y()), 1.0) << delta << " at " << zoom().factor();
    }
}

TEST_F(ZoomTest, ZoomingInDecodesThePictureAgainAtTheLargerSize) {
    // A picture larger than its box is decoded at the box's size, and again when zoomed in.
    const QString path = makePicture("large.png", QSize(2400, 1800), QColor(20, 120, 200));
    addAndWait({path});
    slides->showFirst();
    EXPECT_EQ(canvas->picture().image.width(), 720);
    zoom().setFactor(2.0);
    ASSERT_TRUE(waitFor([&] { return canvas->picture().image.width() == 1440; }));
    EXPECT_EQ(canvas->picture().size, QSize(2400, 1800));
    // Zooming out keeps the sharper picture; back at 100 % the canvas is the renderer's.
    zoom().setFactor(1.0);
    slides->showFirst();
    const render::SlideDescription d =
        render::loadSlide(store(), path.toUtf8(), render::SlideArea::canvas(QSize(800, 600)));
    const render::SlidePicture picture = render::loadSlidePicture(store(), path.toUtf8(), d.image);
    EXPECT_EQ(maxChannelDifference(canvas->grab().toImage(),
                                   render::renderCanvas(QSize(800, 600), d, picture)),
              0);
}

} // namespace
} // namespace velmix::test
