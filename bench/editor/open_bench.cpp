// Opens a project of 1,000 slides in the editor and prints the time until the window is usable
// again (the command has returned and the event loop is idle), beside the goal of one second
// and beside reading the same project file alone, measured in the same run.
#include "../benchutils.h"
#include "document/projectdocument.h"
#include "editor/controllers/projectcommands.h"
#include "editor/editor.h"
#include "editor/frame/mainwindow.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

using namespace velmix;

namespace {

// The project size, also checked after the timed opens: if the document holds any other slide
// count, the run stops with qFatal.
constexpr int kSlides = 1000;
constexpr int kRounds = 5;
// The printed ratio is openMs / kGoalMs, so an open of 800 ms prints 0.80.
constexpr double kGoalMs = 1000;

// 1,000 pictures (one photo-sized JPEG copied) and a project naming them, each slide with the
// keys a styled slide carries.
QString makeProject(const QTemporaryDir& dir) {
    // Each pixel's colour comes from its coordinates, (x mod 256, y mod 256, x*y mod 256); at
    // (300, 10) that is (44, 10, 184).
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // The picture is encoded once, in memory at quality 85, and the same bytes are written to
    // every slide file.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);

    ProjectStore store;
    QList<QByteArray> slides;
    // File names are zero-padded to four digits (photo-0007.jpg for i = 7). A failed open or a
    // short write stops the run.
    for (int i = 0; i < kSlides; ++i) {
        const QString file =
            dir.filePath(QStringLiteral("photo-%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
            qFatal("cannot write %s", qPrintable(file));
        // The slide key is the file's path in UTF-8, and the same key is listed in the global
        // ImageList.
        const QByteArray slide = file.toUtf8();
        slides.append(slide);
        schema::write(store, slide, schema::ShowCaption, true);
        schema::write(store, slide, schema::CaptionString, "Slide " + QByteArray::number(i));
        schema::write(store, slide, schema::CaptionLeft, 20);
        schema::write(store, slide, schema::CaptionTop, 500);
        schema::write(store, slide, schema::ImagePositioning, 1);
        schema::write(store, slide, schema::ColorStart, 0x202020);
        schema::write(store, slide, schema::ColorEnd, 0x808080);
    }
    // Written after the loop, with all kSlides keys in creation order.
    schema::write(store, schema::kGlobal, schema::ImageList, slides);
    store.setFileName(dir.filePath(QStringLiteral("big.vlx")));
    store.saveToFile();
    return store.fileName();
}

// Runs a nested event loop until a zero-delay timer quits it, which lets events posted earlier be
// handled first.
void waitUntilIdle() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    // An explicitly chosen platform is kept. Otherwise the offscreen one lets the benchmark run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString project = makeProject(dir);

    // Settings and data go into the temporary directory, and desktop databases are not refreshed.
    EditorOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    options.dataFolder = dir.filePath(QStringLiteral("xdg"));
    options.refreshDesktopDatabases = false;
    Editor editor(std::move(options));
    // The window is shown and allowed to settle before any timing, so its setup is not counted.
    editor.show();
    waitUntilIdle();

    // The parsed result is discarded. Only the time of reading the file is measured.
    const double readMs = bench::medianMs(kRounds, [&] { ProjectDocument::readProject(project); });
    // The wait is inside the timed lambda, so work the open queues on the event loop counts too.
    // The same editor opens the same project each round.
    const double openMs = bench::medianMs(kRounds, [&] {
        editor.projectCommands().openPath(project, QStringLiteral(" - "));
        waitUntilIdle();
    });
    if (editor.document().slideCount() != kSlides)
        qFatal("opened %d slides", editor.document().slideCount());

    std::printf("Opening a project of %d slides, median of %d:\n", kSlides, kRounds);
    std::printf("  until the window is usable  %8.1f ms   goal %.0f ms   ratio %.2f\n", openMs,
                kGoalMs, openMs / kGoalMs);
    // Open time over read time: an open of 900 ms against a read of 300 ms prints 3.00.
    std::printf("  reading the project alone   %8.1f ms                ratio %.2f\n", readMs,
                openMs / readMs);
    return 0;
}
