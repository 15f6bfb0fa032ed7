// Adding a folder of 500 photos of 12 megapixels in the editor: the time until the strip holds
// every thumbnail, beside the decoder alone on both cores over the same files
// (`velmix-cli thumbs`), and the longest the window kept input waiting meanwhile.
#include "benchphotos.h"
#include "editorbench.h"

#include "document/projectdocument.h"
#include "editor/slidecommands.h"
#include "editor/strip/slidelistcontroller.h"
#include "editor/strip/slidestrip.h"
#include "store/projectstore.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

using namespace velmix;

namespace {

constexpr int kPhotos = 500, kDistinct = 25, kRounds = 2;

// velmix-cli thumbs over the folder; its own figure (without the program's start).
double cliSeconds(const QString& folder) {
    QProcess cli;
    cli.start(QStringLiteral(VELMIX_BIN_DIR "/velmix-cli"), {"thumbs", folder});
    if (!cli.waitForFinished(600000) || cli.exitCode() != 0)
        qFatal("velmix-cli thumbs failed: %s", cli.readAllStandardError().constData());
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+) pictures, 0 failed, ([\\d.]+) ms in all"))
            .match(out);
    if (!m.hasMatch() || m.captured(1).toInt() != kPhotos)
        qFatal("unexpected velmix-cli output: %s", qPrintable(out.right(300)));
    return m.captured(2).toDouble() / 1000;
}

struct EditorRound {
    double seconds;    // from the command to the last thumbnail in the strip
    double commandMs;  // the command itself, before the event loop runs again
    double longestGap; // longest time a 5-ms timer waited for the event loop, ms
};

EditorRound editorRound(bench::BenchEditor& b, const QString& folder) {
    b.editor->document().replaceStore(std::make_unique<ProjectStore>());
    SlideCommands& commands = b.editor->slideCommands();
    SlideStrip* strip = commands.strip();
    QApplication::processEvents();

    // Input waits at most as long as the event loop is away; a fine timer measures that.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });

    QEventLoop loop;
    QObject::connect(strip, &SlideStrip::thumbnailsFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    commands.slides().addFolder(folder, false);
    const double commandMs = double(clock.nsecsElapsed()) / 1e6;
    sinceTick.start();
    probe.start();
    if (strip->pendingThumbnails() > 0)
        loop.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.stop();
    if (strip->count() != kPhotos)
        qFatal("the strip holds %d entries", strip->count());
    for (int i = 0; i < strip->count(); ++i)
        if (strip->thumbnailState(i) != SlideStrip::Thumbnail::Ready)
            qFatal("thumbnail %d missing", i);
    return {seconds, commandMs, std::max(longestGap, commandMs)};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString root =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath("velmix-bench-photos");
    std::printf("Preparing %d photos of 4000 x 3000 (%d distinct, linked) in %s ...\n", kPhotos,
                kDistinct, qPrintable(root));
    std::fflush(stdout);
    const QStringList files = bench::ensurePhotoSet(root, kPhotos, kDistinct);
    const QString folder = QFileInfo(files.first()).path();

    bench::BenchEditor b;
    QList<double> ours, reference, commandMs, gaps;
    for (int r = 0; r < kRounds; ++r) {
        bench::warmFiles(files);
        reference << cliSeconds(folder);
        bench::warmFiles(files);
        const EditorRound round = editorRound(b, folder);
        ours << round.seconds;
        commandMs << round.commandMs;
        gaps << round.longestGap;
    }
    const double o = bench::medianOf(ours), ref = bench::medianOf(reference);
    std::printf("\nAdding a folder of %d photos of 12 megapixels (median of %d rounds)\n", kPhotos,
                kRounds);
    std::printf("%-44s %8.2f s\n", "editor: until the strip is complete", o);
    std::printf("%-44s %8.2f s\n", "velmix-cli thumbs, 2 threads (reference)", ref);
    std::printf("%-44s %8.2f   (goal: at most 1.2)\n", "ratio", o / ref);
    std::printf("%-44s %8.1f ms\n", "the add command itself (listing, keys)",
                bench::medianOf(commandMs));
    std::printf("%-44s %8.1f ms (goal: under 100)\n", "longest wait for input meanwhile",
                *std::max_element(gaps.begin(), gaps.end()));
    return 0;
}
