// The canvas of a 1,000-slide project, 1920 x 1080 show, 12-megapixel JPEGs:
//  - zooming (Fit, 100 %, Zoom In, Zoom Out): the command to the canvas repainted, beside a plain
//    repaint of the canvas at the same zoom (reference);
//  - moving through the strip with the arrow keys: the key to the new slide painted, keys a
//    reader's pace apart and held down (beside the 100 ms goal; the slides are drawn from their
//    thumbnails then), the held key let go to its slide's full picture painted, beside a click on
//    an entry (reference), which decodes the picture at the step.
#include "benchphotos.h"
#include "editorbench.h"

#include "document/projectdocument.h"
#include "document/showsettings.h"
#include "editor/canvas/canvaszoom.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/controllers/canvascommands.h"
#include "editor/controllers/slidecommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/frame/mainwindow.h"
#include "editor/strip/slidestrip.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

using namespace velmix;

namespace {

constexpr int kSlides = 1000, kDistinct = 8, kSteps = 16;

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void pressRight(QWidget* strip) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
}

// Lets the event loop run for `ms` (the prefetch and deferred decodes finish meanwhile).
void idle(int ms) {
    QTest::qWait(ms);
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString root = bench::photoFolder(argc, argv);
    const QStringList files = bench::ensurePhotoSet(root, kSlides, kDistinct);

    bench::BenchEditor b;
    MainWindow& window = b.editor->window();
    window.resize(1600, 1000);
    SlideCommands& commands = b.editor->slideCommands();
    SlideStrip* strip = commands.strip();
    SlideCanvas* canvas = commands.canvas();
    ProjectOptions options;
    options.width = 1920;
    options.height = 1080;
    b.editor->document().setProjectOptions(options);
    std::fprintf(stderr, "adding %d slides and waiting for their thumbnails...\n", kSlides);
    commands.slides().addFiles(files);
    while (strip->pendingThumbnails() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    commands.slides().showFirst();
    idle(500);
    if (canvas->picture().size != QSize(4000, 3000))
        qFatal("the 12-megapixel slide is not shown");

    // Zoom: each command, then a plain repaint at the zoom it left.
    QList<double> zoomMs, plainMs;
    const Command commandsInTurn[] = {Command::ZoomActualSize, Command::ZoomOut, Command::ZoomFit,
                                      Command::ZoomIn,         Command::ZoomFit, Command::ZoomOut};
    for (int round = 0; round < 6; ++round) {
        for (Command command : commandsInTurn) {
            QElapsedTimer t;
            t.start();
            window.trigger(command);
            canvas->repaint();
            zoomMs << msSince(t);
            t.restart();
            canvas->repaint();
            plainMs << msSince(t);
            idle(200); // a sharper decode after zooming in runs here, untimed
        }
    }

    // The arrow keys: a reader's pace (the neighbours decoded meanwhile) and a key held down.
    window.trigger(Command::ZoomFit);
    bench::warmFiles(files.mid(0, kDistinct));
    strip->setFocus();
    QList<double> pacedMs, heldMs, clickMs;
    strip->selectOnly(0);
    commands.slides().showEntry(0);
    idle(500);
    for (int i = 0; i < kSteps; ++i) {
        QElapsedTimer t;
        t.start();
        pressRight(strip);
        canvas->repaint();
        pacedMs << msSince(t);
        idle(400);
    }
    for (int i = 0; i < kSteps; ++i) {
        QElapsedTimer t;
        t.start();
        pressRight(strip);
        canvas->repaint();
        heldMs << msSince(t);
        QApplication::processEvents(); // what a held key leaves the loop between repeats
    }
    // The key let go: the slide reached is decoded and painted in full.
    QElapsedTimer released;
    released.start();
    const CanvasCommands& shown = commands.canvasCommands();
    if (!QTest::qWaitFor([&] { return !shown.showsThumbnail(); }, 10000))
        qFatal("the held key's slide was not decoded");
    canvas->repaint();
    const double settled = msSince(released);
    // Clicks on entries far apart: nothing decoded ahead, and the decodes ahead of the last
    // click done first, so the click has the processor to itself.
    for (int i = 0; i < kSteps; ++i) {
        const int index = 100 + 37 * i;
        strip->selectOnly(index); // scrolled into view
        idle(800);
        QElapsedTimer t;
        t.start();
        bench::click(strip->viewport(), strip->visualRect(index + 1).center());
        canvas->repaint();
        clickMs << msSince(t);
    }

    const double zoom = bench::medianOf(zoomMs), plain = bench::medianOf(plainMs);
    const double paced = bench::medianOf(pacedMs), held = bench::medianOf(heldMs),
                 clicked = bench::medianOf(clickMs);
    std::printf("Canvas of a %d-slide project, 1920 x 1080 show, 12-megapixel JPEGs (medians)\n",
                kSlides);
    std::printf("%-46s %8.1f ms (goal: under 50)\n", "zoom command to canvas repainted", zoom);
    std::printf("%-46s %8.1f ms\n", "plain repaint at that zoom (reference)", plain);
    std::printf("%-46s %8.2f\n", "ratio", zoom / plain);
    std::printf("%-46s %8.1f ms (goal: under 100)\n", "arrow key to new slide painted, paced",
                paced);
    std::printf("%-46s %8.1f ms (goal: under 100)\n", "arrow key to new slide painted, held", held);
    std::printf("%-46s %8.2f\n", "ratio held to the 100 ms goal", held / 100.0);
    std::printf("%-46s %8.1f ms\n", "held key let go to the full picture painted", settled);
    std::printf("%-46s %8.1f ms\n", "click on a far entry to painted (reference)", clicked);
    std::printf("%-46s %8.2f / %.2f\n", "ratio paced / held to click", paced / clicked,
                held / clicked);
    return 0;
}
