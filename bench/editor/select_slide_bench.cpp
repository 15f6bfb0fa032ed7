// Selecting a slide of a 12-megapixel JPEG in the strip: the time from the click to the canvas
// painted, beside decoding the whole picture at its own size (what a canvas that does not
// decode at the drawn size would pay at least).
#include "benchphotos.h"
#include "editorbench.h"

#include "editor/canvas/slidecanvas.h"
#include "editor/controllers/slidecommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/strip/slidestrip.h"
#include "render/picturedecoder.h"
#include "render/slide.h"
#include "store/projectstore.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>

using namespace velmix;

namespace {

constexpr int kPhotos = 8, kRounds = 3;

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString root = bench::photoFolder(argc, argv);
    const QStringList files = bench::ensurePhotos(root + "/distinct", kPhotos, 4000, 3000);

    bench::BenchEditor b;
    SlideCommands& commands = b.editor->slideCommands();
    SlideStrip* strip = commands.strip();
    commands.slides().addFiles(files);
    while (strip->pendingThumbnails() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);

    QList<double> select, fullDecode, drawnDecode;
    // The picture box of a slide without layout keys in an 800 x 600 show.
    render::PictureBox box;
    box.bounds = QRect(30, 30, 740, 540);
    const ProjectStore none;
    for (int r = 0; r < kRounds; ++r) {
        bench::warmFiles(files);
        for (int i = 0; i < kPhotos; ++i) {
            QElapsedTimer t;
            t.start();
            bench::click(strip->viewport(), strip->visualRect(i).center());
            commands.canvas()->repaint(); // painted now, not at the next turn of the loop
            select << double(t.nsecsElapsed()) / 1e6;
        }
        for (const QString& file : files) {
            QElapsedTimer t;
            t.start();
            const QImage full = render::decodePictureFile(file);
            fullDecode << double(t.nsecsElapsed()) / 1e6;
            if (full.width() != 4000)
                qFatal("unexpected decode");
            t.restart();
            const render::SlidePicture drawn = render::loadSlidePicture(none, file.toUtf8(), box);
            drawnDecode << double(t.nsecsElapsed()) / 1e6;
            if (drawn.isNull())
                qFatal("unexpected decode");
        }
    }
    const double s = bench::medianOf(select), ref = bench::medianOf(fullDecode);
    std::printf("Selecting a slide of a 12-megapixel JPEG, 800 x 600 show (median of %d)\n",
                int(select.size()));
    std::printf("%-44s %8.1f ms (goal: under 100)\n", "click to canvas painted", s);
    std::printf("%-44s %8.1f ms\n", "full-size decode alone (reference)", ref);
    std::printf("%-44s %8.1f ms\n", "decode at the drawn size alone", bench::medianOf(drawnDecode));
    std::printf("%-44s %8.2f\n", "ratio", s / ref);
    return 0;
}
