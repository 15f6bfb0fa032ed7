// Adding a folder of 500 photos of 12 megapixels in the editor: the time until the strip holds
// every thumbnail, beside the decoder alone on both cores over the same files
// (`velmix-cli thumbs`), and the longest the window kept input waiting meanwhile.
#include "benchphotos.h"
#include "editorbench.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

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

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString root = bench::photoFolder(argc, argv);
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
        const bench::EditorRound round = bench::addFolderInEditor(b, folder, kPhotos);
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
