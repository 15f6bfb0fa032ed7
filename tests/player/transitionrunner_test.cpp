// Running an effect over a window: the capture, the animation to what the window shows now,
// and nothing left behind.
#include "player/transitionrunner.h"
#include "transitions/registry.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace velmix;

namespace {

void paintWith(QWidget& w, Qt::GlobalColor colour) {
    QPalette p = w.palette();
    p.setColor(QPalette::Window, colour);
    w.setPalette(p);
}

} // namespace

TEST(TransitionRunner, AnimatesFromTheCaptureToTheNewContent) {
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(200, 150);
    paintWith(window, Qt::red);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto blend = createTransition("TBlendTransition");
    blend->setMilliseconds(250);
    TransitionRunner runner;
    runner.prepare(*blend, &window, window.rect());
    EXPECT_TRUE(runner.prepared());
    paintWith(window, Qt::blue); // the new slide

    QElapsedTimer clock;
    clock.start();
    runner.execute();
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 250);
    EXPECT_GT(runner.framesShown(), 2);
    EXPECT_EQ(runner.lastProgress(), 1.0);
    EXPECT_FALSE(window.findChild<QWidget*>("transitionOverlay"));
    runner.release();
    EXPECT_FALSE(runner.prepared());
    EXPECT_EQ(window.grab().toImage().pixelColor(100, 75), QColor(Qt::blue));
}

TEST(TransitionRunner, NothingToAnimateWithoutPreparationOrDuration) {
    QWidget window;
    window.resize(100, 100);
    window.show();
    auto wipe = createTransition("TWipeTransition");
    TransitionRunner runner;
    runner.execute(); // not prepared
    EXPECT_EQ(runner.framesShown(), 0);

    wipe->setMilliseconds(1); // the player's wipe without a transition of the project's own
    runner.prepare(*wipe, &window, window.rect());
    runner.execute();
    EXPECT_EQ(runner.framesShown(), 0);
    runner.release();

    // A window that goes away between prepare and execute.
    wipe->setMilliseconds(200);
    auto* doomed = new QWidget;
    doomed->resize(50, 50);
    runner.prepare(*wipe, doomed, doomed->rect());
    delete doomed;
    runner.execute();
    EXPECT_EQ(runner.framesShown(), 0);
}
