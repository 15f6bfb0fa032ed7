// Thumbnails of a folder of 12-megapixel photos: our thumbnailer on one and on two worker
// threads, beside vipsthumbnail run on the same files (one process per core over the folder).
#include "benchphotos.h"

#include <cstdio>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmix;

namespace {

// Forty 4000 x 3000 photos, and every round times all of them.
constexpr int kPhotos = 40, kRounds = 3;

// `processes` vipsthumbnail processes, each with its share of the files and one thread.
double vipsMsPerPhoto(const QString& vips, const QStringList& files, int processes) {
    // The folder and the thumbnails in it are deleted when `out` goes away; each round writes over
    // the same names.
    QTemporaryDir out;
    QList<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        bench::warmFiles(files);
        QList<QProcess*> running;
        QElapsedTimer t;
        t.start();
        for (int p = 0; p < processes; ++p) {
            QStringList args{"-s", "100x100", "-o", out.path() + "/%s.jpg"};
            // Files are dealt out round-robin. With 2 processes and 40 files, process 0 gets
            // indices 0, 2, ..., 38 and process 1 gets 1, 3, ..., 39, so each handles 20.
            for (int i = p; i < files.size(); i += processes)
                args << files[i];
            auto* proc = new QProcess;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // One thread per process, so the number of processes is the number of cores in use.
            env.insert("VIPS_CONCURRENCY", "1");
            proc->setProcessEnvironment(env);
            // Every process is started before any is waited on, so they run side by side; the
            // timer also covers their start-up.
            proc->start(vips, args);
            running << proc;
        }
        bool ok = true;
        for (QProcess* proc : running) {
            // `ok` is checked last, so every process is still waited on and deleted after one of
            // them fails.
            ok = proc->waitForFinished(600000) && proc->exitCode() == 0 && ok;
            delete proc;
        }
        // The round's time is spread over all the files, the same per-photo figure as
        // thumbnailsMsPerPhoto.
        rounds << double(t.nsecsElapsed()) / 1e6 / files.size();
        if (!ok)
            qFatal("vipsthumbnail failed");
    }
    return bench::medianOf(rounds);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The default folder is kept between runs; ensurePhotos then reuses the photos already in it.
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath("velmix-bench-photos");
    std::printf("Preparing %d photos of 4000 x 3000 in %s ...\n", kPhotos, qPrintable(folder));
    std::fflush(stdout);
    const QStringList files = bench::ensurePhotos(folder, kPhotos, 4000, 3000);

    // This is empty when vipsthumbnail is not on PATH; in that case only our figure is printed.
    const QString vips = QStandardPaths::findExecutable("vipsthumbnail");
    std::printf("\nThumbnails (100 x 100 box), ms per photo, median of %d rounds over %d photos\n",
                kRounds, kPhotos);
    std::printf("%-10s %10s %16s %8s\n", "cores", "velmix", "vipsthumbnail", "ratio");
    // `cores` is both our thread count and the number of vipsthumbnail processes.
    for (int cores : {1, 2}) {
        const double ours = bench::thumbnailsMsPerPhoto(files, cores, kRounds);
        if (vips.isEmpty()) {
            std::printf("%-10d %10.1f %16s %8s\n", cores, ours, "(not installed)", "-");
            continue;
        }
        const double theirs = vipsMsPerPhoto(vips, files, cores);
        std::printf("%-10d %10.1f %16.1f %8.2f\n", cores, ours, theirs, ours / theirs);
    }
    std::printf("ratio = velmix / vipsthumbnail (below 1: faster than vipsthumbnail)\n");
    return 0;
}
