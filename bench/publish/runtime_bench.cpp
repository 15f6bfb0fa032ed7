// The runtime a self-contained show program carries: its packed size against the tree, the
// first start's unpacking and the check every later start makes, beside the reference those
// starts are held to: the lean show program's time to its first picture.
//
//   bench_publish_runtime [TREE] [ROUNDS] [LEVEL]
//
// TREE is a gathered runtime tree (default: $VELMIX_RUNTIME_TREE, else the build's runtime/);
// ROUNDS defaults to 5; LEVEL is the zstd level (default the packer's own: the size figure is only
// right with it). The reference is the lean show program of the sample, built with velmix-cli,
// played offscreen.
#include "benchutils.h"
#include "publish/runtime/fileio.h"
#include "publish/runtime/payload.h"
#include "publish/runtime/runtimecache.h"
#include "publish/runtime/runtimepacker.h"
#include "publish/runtime/runtimetree.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

using namespace velmix::runtime;

// Milliseconds from starting `program` until it prints its first "shown" line.
double timeToFirstPicture(const QString& program, const QString& cache) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELMIX_PLAY_REPORT", "1");
    env.insert("XDG_CACHE_HOME", cache);
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    while (process.waitForReadyRead(30000)) {
        if (process.readAllStandardOutput().contains("shown ")) {
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            process.kill();
            process.waitForFinished();
            return ms;
        }
    }
    process.kill();
    process.waitForFinished();
    return -1;
}

// The lean show program of the sample, or an empty string when it cannot be built here.
QString buildLeanShow(const QString& bin, const QString& dir) {
    const QString show = dir + "/lean-show";
    const QStringList build = {"build-standalone", QStringLiteral(VELMIX_SAMPLE_PROJECT), show};
    // "--lean" where the self-contained form is the default, the plain build before that.
    for (const QStringList& extra : {QStringList{"--lean"}, QStringList{}}) {
        QProcess cli;
        cli.start(bin + "/velmix-cli", build + extra);
        cli.waitForFinished(120000);
        if (cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0 && QFile::exists(show))
            return show;
    }
    return {};
}

// The median time to the first picture over the rounds, each with the cache folder given.
double medianFirstPicture(const QString& program, int rounds,
                          const std::function<QString(int round)>& cache) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double ms = timeToFirstPicture(program, cache(round));
        if (ms < 0)
            qFatal("%s showed no picture", qPrintable(program));
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The sample's self-contained show program (the default form), or an empty string.
QString buildSelfContainedShow(const QString& bin, const QString& dir) {
    const QString show = dir + "/whole-show";
    QProcess cli;
    cli.start(bin + "/velmix-cli",
              {"build-standalone", QStringLiteral(VELMIX_SAMPLE_PROJECT), show});
    cli.waitForFinished(120000);
    const bool built = cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    return built && QFile::exists(show) ? show : QString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString tree =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("VELMIX_RUNTIME_TREE");
    if (tree.isEmpty())
        tree = QStringLiteral(VELMIX_BUILD_DIR "/runtime");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    PackOptions options;
    if (argc > 3)
        options.level = std::atoi(argv[3]);
    if (tree.isEmpty() || !QFileInfo(tree).isDir()) {
        std::printf(
            "usage: bench_publish_runtime [TREE] [ROUNDS] [LEVEL]  (TREE: a runtime tree)\n");
        return 2;
    }
    const QString bin = QStringLiteral(VELMIX_BIN_DIR);
    QTemporaryDir dir(QDir::tempPath() + "/velmix-bench-XXXXXX");
    const std::string pack = dir.filePath("runtime.pack").toStdString();

    try {
        QElapsedTimer timer;
        timer.start();
        const PackResult packed = packRuntimeTree(tree.toStdString(), pack, options);
        const double packSeconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("tree      %8.1f MB in %zu entries\n", packed.treeBytes / 1e6, packed.entries);
        std::printf("payload   %8.1f MB  ratio %.3f (goal: at most 40 MB)  zstd level %d, packed "
                    "in %.1f s\n",
                    packed.payloadBytes / 1e6, double(packed.payloadBytes) / packed.treeBytes,
                    options.level, packSeconds);

        UniqueFd fd(::open(pack.c_str(), O_RDONLY | O_CLOEXEC));
        const Payload payload = readPayload(fd.get(), 0, packed.payloadBytes);
        const std::string cache = dir.filePath("cache/velmix").toStdString();
        const UniqueFd cacheFd = openCacheFolder(cache);
        const double unpackMs = velmix::bench::medianMs(std::max(1, rounds / 2), [&] {
            removeTree(cacheFd.get(), treeName(payload.header.digest), cache);
            if (!prepareTree(payload, cacheFd.get(), cache).unpacked)
                qFatal("nothing was unpacked");
        });
        const double verifyMs = velmix::bench::medianMs(rounds, [&] {
            if (prepareTree(payload, cacheFd.get(), cache).unpacked)
                qFatal("the tree was unpacked again");
        });
        std::printf("unpack    %8.1f ms  (first start, %.0f MB/s)\n", unpackMs,
                    packed.treeBytes / 1e3 / unpackMs);
        std::printf("verify    %8.1f ms  (every later start, %.0f MB/s)\n", verifyMs,
                    packed.treeBytes / 1e3 / verifyMs);

        const QString lean = buildLeanShow(bin, dir.path());
        if (lean.isEmpty()) {
            std::printf("reference: the lean show program could not be built here\n");
            return 0;
        }
        const double leanMs = velmix::bench::medianMs(rounds, [&] {
            if (timeToFirstPicture(lean, dir.filePath("cache")) < 0)
                qFatal("the lean show program showed no picture");
        });
        std::printf("lean show program, first picture %.1f ms\n", leanMs);
        std::printf("verify / lean first picture = %.3f  (later starts may add at most 0.2)\n",
                    verifyMs / leanMs);

        // The whole self-contained show program of the sample, as a user starts it: with an empty
        // cache (unpacking) and again (the check only), beside the lean one in this same run.
        const QString whole = buildSelfContainedShow(bin, dir.path());
        if (whole.isEmpty()) {
            std::printf("the self-contained show program could not be built here\n");
            return 0;
        }
        std::printf("added size %8.1f MB  (self-contained %.1f MB - lean %.1f MB; goal: at most "
                    "40 MB)\n",
                    (QFileInfo(whole).size() - QFileInfo(lean).size()) / 1e6,
                    QFileInfo(whole).size() / 1e6, QFileInfo(lean).size() / 1e6);
        const QString warm = dir.filePath("warm");
        const double firstMs = medianFirstPicture(whole, std::max(1, rounds / 2), [&](int round) {
            return dir.filePath(QStringLiteral("fresh%1").arg(round));
        });
        timeToFirstPicture(whole, warm);
        const double laterMs = medianFirstPicture(whole, rounds, [&](int) { return warm; });
        const double leanNowMs =
            medianFirstPicture(lean, rounds, [&](int) { return dir.filePath("cache"); });
        std::printf("self-contained first start, first picture %8.1f ms  (goal: at most 2000 ms)\n",
                    firstMs);
        std::printf("lean start, first picture                 %8.1f ms\n", leanNowMs);
        std::printf("self-contained later start, first picture %8.1f ms  = %.2f x lean (goal: at "
                    "most 1.2)\n",
                    laterMs, laterMs / leanNowMs);
    } catch (const RuntimeError& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
