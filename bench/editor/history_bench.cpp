// The history on a project of 1,000 slides: undo and redo of "Apply Background to All Slides"
// until the canvas is painted, undo of deleting 500 slides until the strip and the canvas are
// painted, and the memory that 200 steps of canvas drags and dialog edits add. Each figure is
// printed beside its goal; the reference is the same edit done the first time.
#include "benchphotos.h"
#include "editorbench.h"

#include "document/projectdocument.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/controllers/slidecommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/strip/slidestrip.h"
#include "render/slide.h"
#include "store/projectstore.h"

#include <cstdio>
#include <malloc.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

using namespace velmix;

namespace {

constexpr int kSlides = 1000, kDistinct = 20, kRounds = 5, kSteps = 200;

// `count` links named slide0000.jpg ... to `distinct` photos of 1600 x 1200.
QStringList slidePictures(const QString& root) {
    const QStringList sources = bench::ensurePhotos(root + "/small", kDistinct, 1600, 1200);
    const QString folder = root + QStringLiteral("/history%1").arg(kSlides);
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < kSlides; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("slide%1.jpg").arg(i, 4, 10, QChar('0')));
        if (!QFileInfo::exists(path) && !QFile::link(sources[i % kDistinct], path) &&
            !QFile::copy(sources[i % kDistinct], path))
            qFatal("cannot make %s", qPrintable(path));
        files << path;
    }
    return files;
}

double heapMb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Runs `work` and paints the canvas and the strip at once; milliseconds.
double painted(SlideCommands& commands, const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    commands.canvas()->repaint();
    commands.strip()->viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList files = slidePictures(bench::photoFolder(argc, argv));

    bench::BenchEditor b;
    ProjectDocument& document = b.editor->document();
    SlideCommands& commands = b.editor->slideCommands();
    commands.slides().addFiles(files);
    while (commands.strip()->pendingThumbnails() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    commands.slides().showFirst();
    QApplication::processEvents();
    QUndoStack* history = document.undoStack();

    // "Apply Background to All Slides": a stretched picture, as the dialog hands it back.
    render::SlideBackground background;
    background.effect = render::BackgroundEffect::StretchImage;
    background.picture = bench::makePhoto(800, 600, 7);
    QList<double> apply, undoApply, redoApply;
    for (int r = 0; r < kRounds; ++r) {
        background.colorStart = r;
        apply << painted(commands, [&] {
            document.setBackground(ApplyScope::AllSlides, document.slides(), background);
        });
        undoApply << painted(commands, [&] { history->undo(); });
        redoApply << painted(commands, [&] { history->redo(); });
    }

    // Deleting every other slide (500), then undoing it.
    QList<int> half;
    for (int i = 0; i < kSlides; i += 2)
        half << i;
    QList<double> remove, undoRemove;
    for (int r = 0; r < kRounds; ++r) {
        remove << painted(commands, [&] { document.removeSlides(half); });
        undoRemove << painted(commands, [&] { history->undo(); });
        if (document.slideCount() != kSlides)
            qFatal("undo left %d slides", document.slideCount());
    }

    // 200 steps of canvas drags and dialog edits (This Slide) over the project.
    history->clear();
    malloc_trim(0);
    const double heapBefore = heapMb();
    for (int step = 0; step < kSteps; ++step) {
        const QByteArray slide = document.slides().at((step * 37) % kSlides);
        switch (step % 4) {
        case 0:
            document.movePicture(slide, QRect(10 + step, 20, 400, 300));
            break;
        case 1: {
            render::Caption caption;
            caption.text = QStringLiteral("Step %1").arg(step);
            caption.bounds = QRect(8, 8 + step, 200, 30);
            document.setCaption(ApplyScope::ThisSlide, {slide}, caption, slide);
            break;
        }
        case 2: {
            render::SlideBackground flat;
            flat.effect = render::BackgroundEffect::Flat;
            flat.colorStart = step;
            document.setBackground(ApplyScope::ThisSlide, {slide}, flat);
            break;
        }
        default: {
            ProjectOptions options;
            options.title = QByteArray("Show ") + QByteArray::number(step);
            document.setProjectOptions(options);
            break;
        }
        }
    }
    if (history->count() != kSteps)
        qFatal("the history holds %d steps", history->count());
    malloc_trim(0);
    const double historyMb = heapMb() - heapBefore;
    // The same without the steps: what the project itself gained (new backgrounds, captions).
    history->clear();
    malloc_trim(0);
    const double projectMb = heapMb() - heapBefore;
    // One more step of the largest kind, for comparison.
    const double beforeAll = heapMb();
    background.colorStart = 99;
    document.setBackground(ApplyScope::AllSlides, document.slides(), background);
    const double applyAllMb = heapMb() - beforeAll;

    std::printf("History on a project of %d slides (median of %d rounds)\n", kSlides, kRounds);
    std::printf("%-52s %8.1f ms\n", "Apply Background to All Slides (reference)",
                bench::medianOf(apply));
    std::printf("%-52s %8.1f ms (goal: under 100; %.2f of the edit)\n",
                "  undo, until the canvas is painted", bench::medianOf(undoApply),
                bench::medianOf(undoApply) / bench::medianOf(apply));
    std::printf("%-52s %8.1f ms (goal: under 100; %.2f of the edit)\n",
                "  redo, until the canvas is painted", bench::medianOf(redoApply),
                bench::medianOf(redoApply) / bench::medianOf(apply));
    std::printf("%-52s %8.1f ms\n", "Delete 500 slides (reference)", bench::medianOf(remove));
    std::printf("%-52s %8.1f ms (goal: under 300; %.2f of the edit)\n",
                "  undo, until strip and canvas are painted", bench::medianOf(undoRemove),
                bench::medianOf(undoRemove) / bench::medianOf(remove));
    std::printf("%-52s %8.2f MB (goal: at most 20)\n",
                "heap added by 200 steps of drags and dialog edits", historyMb);
    std::printf("%-52s %8.2f MB\n", "  of which the project's own new values", projectMb);
    std::printf("%-52s %8.2f MB\n", "  so the 200 steps themselves", historyMb - projectMb);
    std::printf("%-52s %8.2f MB\n", "  one more Apply Background to All Slides step", applyAllMb);
    return 0;
}
