// Exports a 20-slide full-screen show (1920 x 1080, 5 seconds a slide, a 1.5-second cross-fade at
// every change, looping music) with `velmix-cli export-video`, and sets its wall time, processor
// time and peak memory beside the FFmpeg libraries encoding the same number of frames, made
// beforehand, with the same settings (the export's defaults, 30 frames a second).
//
//   bench_export_video [ROUNDS]          default 1
//   bench_export_video --make-show DIR   only writes the show into DIR (for profiling)
//   bench_export_video --motion [ROUNDS] a 50-photo show of 3-second slides, every slide panning
//                                        or zooming: every frame differs, so the reference
//                                        encodes the export's own frames, drawn slide by slide
//                                        beforehand and held ready while it is timed
//   ... --before PATH/velmix-cli         also times an earlier build's export of the same show
//
// The reference holds every slide's picture and the frames of one change ready in memory and
// encodes them in the show's order: the stills as often as the show shows them, the change's
// frames at every change. It runs in a process of its own (this program with --reference), so
// each side's peak memory is its own.
#include "benchprocess.h"
#include "benchshow.h"
#include "export/frameconverter.h"
#include "export/framequeue.h"
#include "export/partialfile.h"
#include "export/slideframes.h"
#include "export/timeline.h"
#include "export/videoexport.h"
#include "export/videowriter.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <pthread.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

using namespace velmix;

namespace {

using bench::kShowChangeMs;
using bench::kShowMusicSeconds;
using bench::kShowSeconds;
using bench::kShowSlides;
using bench::makeShow;
constexpr int kMotionSlides = 50;
constexpr int kMotionSeconds = 3;

// User and system time of this process, all its threads.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The reference: frames made first, then only the encoder is timed. Prints its seconds.
int reference(const QString& project, const QString& target) {
    const auto store = ProjectStore::fromFile(project);
    std::unique_ptr<TransitionEffect> effect = loadPlayerTransition(*store);
    const video::ExportSettings settings;
    const video::Timeline timeline = makeTimeline(*store, settings, effect->milliseconds());
    video::SlideFrames drawing(*store, timeline, effect.get());
    video::FrameConverter converter(timeline.showSize, timeline.videoSize, timeline.placed);
    std::vector<video::FramePtr> stills;
    std::vector<QImage> drawn;
    for (size_t i = 0; i < timeline.slides.size(); ++i) {
        drawn.push_back(drawing.drawSlide(int(i)));
        stills.push_back(converter.convert(drawn.back()));
    }
    std::vector<video::FramePtr> change;
    const qint64 changeFrames = timeline.slides[1].changeFrames;
    QImage mixed;
    for (qint64 f = 0; f < changeFrames; ++f) {
        effect->renderFrame(drawn[0], drawn[1], video::SlideFrames::changeProgress(f, changeFrames),
                            mixed);
        change.push_back(converter.convert(mixed));
    }
    drawn.clear();

    const video::VideoFormat format = video::encoderFormat(timeline, settings);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processorSeconds();
    {
        video::PartialFile file(target);
        video::VideoWriter writer(file.descriptor(), target, format);
        for (size_t i = 0; i < timeline.slides.size(); ++i) {
            const video::SlideSpan& span = timeline.slides[i];
            for (qint64 f = 0; f < span.changeFrames; ++f)
                writer.writeVideo(change[size_t(f)].get());
            for (qint64 f = span.changeFrames; f < span.frames; ++f)
                writer.writeVideo(stills[i].get());
        }
        writer.finish();
        file.commit();
    }
    std::printf("%.3f %.3f\n", clock.nsecsElapsed() / 1e9, processorSeconds() - cpuBefore);
    return 0;
}

// Processor time of one thread: the calling one, or another by its clock.
double threadSeconds(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The reference of a show whose frames all differ: the export's own drawing runs ahead into a
// small queue, on one thread (no slide decoded ahead); the frames of each slide are taken first,
// then only their encoding is timed (the drawing waits on the full queue meanwhile). Prints its
// wall and processor seconds, then the processor time the encoder's threads spent between the
// timed parts: frames handed over at the end of a part are still being encoded when it ends.
int motionReference(const QString& project, const QString& target) {
    const auto store = ProjectStore::fromFile(project);
    std::unique_ptr<TransitionEffect> effect = loadPlayerTransition(*store);
    const video::ExportSettings settings;
    const video::Timeline timeline = makeTimeline(*store, settings, effect->milliseconds());
    video::SlideFrames drawing(*store, timeline, effect.get());
    drawing.drawAhead = false;
    video::FrameQueue queue(2);
    std::atomic<bool> cancel = false;
    double drawerAtEnd = 0;
    std::thread drawer([&] {
        drawing.run(queue, cancel);
        drawerAtEnd = threadSeconds();
    });
    clockid_t drawerClock{};
    pthread_getcpuclockid(drawer.native_handle(), &drawerClock);

    const video::VideoFormat format = video::encoderFormat(timeline, settings);
    double wall = 0, cpu = 0, untimed = 0, drawerAtStart = 0, processAtStart = 0;
    {
        video::PartialFile file(target);
        video::VideoWriter writer(file.descriptor(), target, format);
        drawerAtStart = threadSeconds(drawerClock);
        processAtStart = processorSeconds();
        QElapsedTimer clock;
        for (const video::SlideSpan& span : timeline.slides) {
            const double takingFrom = threadSeconds();
            std::vector<video::QueuedFrame> held;
            for (qint64 n = 0; n < span.frames;) {
                std::optional<video::QueuedFrame> item = queue.pop();
                if (!item)
                    break;
                n += item->repeat;
                held.push_back(std::move(*item));
            }
            untimed += threadSeconds() - takingFrom;
            clock.start();
            const double cpuBefore = processorSeconds();
            for (video::QueuedFrame& item : held)
                for (qint64 r = 0; r < item.repeat; ++r) {
                    item.frame->pict_type = r == 0 && item.keyFrame && settings.stillKeyFrames
                                                ? AV_PICTURE_TYPE_I
                                                : AV_PICTURE_TYPE_NONE;
                    writer.writeVideo(item.frame.get());
                }
            wall += clock.nsecsElapsed() / 1e9;
            cpu += processorSeconds() - cpuBefore;
        }
        clock.start();
        const double cpuBefore = processorSeconds();
        writer.finish();
        wall += clock.nsecsElapsed() / 1e9;
        cpu += processorSeconds() - cpuBefore;
        file.commit();
    }
    const double processAtEnd = processorSeconds();
    drawer.join();
    // What the process spent from the first part to the last that neither the timed parts, the
    // drawing nor the taking of frames account for: the encoder's threads, between the parts.
    const double between =
        processAtEnd - processAtStart - cpu - (drawerAtEnd - drawerAtStart) - untimed;
    std::printf("%.3f %.3f %.3f\n", wall, cpu, std::max(0.0, between));
    return 0;
}

// Reads the files so every run starts from the page cache.
void warm(const QDir& dir) {
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::ReadOnly);
        while (!file.read(1 << 20).isEmpty()) {
        }
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Fonts and pictures without a display; the programs it starts inherit this.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && QByteArray(argv[1]) == "--reference") {
        QGuiApplication app(argc, argv);
        return reference(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 4 && QByteArray(argv[1]) == "--reference-motion") {
        QGuiApplication app(argc, argv);
        return motionReference(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 3 && QByteArray(argv[1]) == "--make-show") { // for profiling by hand
        QGuiApplication app(argc, argv);
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        std::printf("%s\n", qPrintable(makeShow(QDir(QString::fromLocal8Bit(argv[2])))));
        return 0;
    }
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString before;
    if (const qsizetype at = args.indexOf("--before"); at >= 0 && at + 1 < args.size()) {
        before = args[at + 1];
        args.remove(at, 2);
    }
    const bool motion = args.removeAll("--motion") > 0;
    const int rounds = args.isEmpty() ? 1 : std::max(1, args[0].toInt());
    const int slides = motion ? kMotionSlides : kShowSlides;
    const int seconds = motion ? kMotionSeconds : kShowSeconds;
    const QString cli = QStringLiteral(VELMIX_BIN_DIR) + "/velmix-cli";
    QTemporaryDir dir(QDir::tempPath() + "/velmix-bench-XXXXXX");
    std::printf("generating %d photos of 2400 x 1600 and %.0f s of music ...\n", slides,
                kShowMusicSeconds);
    std::fflush(stdout);
    const QString project = makeShow(QDir(dir.path()), slides, seconds, motion);
    const QString ours = dir.filePath("export.mp4"), theirs = dir.filePath("reference.mp4");

    std::vector<double> exportWall, exportCpu, referenceWall, referenceCpu, referenceBetween;
    std::vector<double> beforeWall, beforeCpu;
    long exportPeak = 0, referencePeak = 0, beforePeak = 0;
    for (int round = 0; round < rounds; ++round) {
        warm(QDir(dir.path()));
        const bench::ProcessRun e = bench::runProcess({cli, "export-video", project, ours});
        const bench::ProcessRun r =
            bench::runProcess({QCoreApplication::applicationFilePath(),
                               motion ? "--reference-motion" : "--reference", project, theirs},
                              true);
        // The reference times its encoding itself: making its frames is not counted.
        const QList<QByteArray> timed = r.out.trimmed().split(' ');
        const double encoding = timed.value(0).toDouble();
        exportWall.push_back(e.seconds);
        exportCpu.push_back(e.cpuSeconds);
        referenceWall.push_back(encoding);
        referenceCpu.push_back(timed.value(1).toDouble());
        referenceBetween.push_back(timed.value(2).toDouble());
        exportPeak = std::max(exportPeak, e.peakKb);
        referencePeak = std::max(referencePeak, r.peakKb);
        std::printf("round %d: export %.2f s (%.2f s processor), reference encoder %.2f s (%.2f s "
                    "processor)",
                    round + 1, e.seconds, e.cpuSeconds, encoding, referenceCpu.back());
        if (!before.isEmpty()) {
            const bench::ProcessRun b =
                bench::runProcess({before, "export-video", project, dir.filePath("before.mp4")});
            beforeWall.push_back(b.seconds);
            beforeCpu.push_back(b.cpuSeconds);
            beforePeak = std::max(beforePeak, b.peakKb);
            std::printf(", earlier export %.2f s (%.2f s processor)", b.seconds, b.cpuSeconds);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const double videoSeconds = slides * seconds;
    const double frames = videoSeconds * 30;
    std::printf("\n%d slides at 1920 x 1080%s, %.0f s of video (%.0f frames, %d changes of %d ms), "
                "median of %d:\n",
                slides, motion ? ", each panning or zooming" : "", videoSeconds, frames, slides - 1,
                kShowChangeMs, rounds);
    std::printf("  export-video        %6.2f s   %.1f x real time   (goal >= 2)\n",
                median(exportWall), videoSeconds / median(exportWall));
    std::printf("  encoder alone       %6.2f s   ratio export/encoder %.2f   (goal <= %s)\n",
                median(referenceWall), median(exportWall) / median(referenceWall),
                motion ? "1.3" : "1.25");
    std::printf("  processor time: export %.2f s, encoder alone %.2f s   ratio %.2f\n",
                median(exportCpu), median(referenceCpu), median(exportCpu) / median(referenceCpu));
    if (motion) {
        // The encoder's own work between its timed parts, counted in: in wall time at the rate
        // the timed parts kept the processors busy.
        const double between = median(referenceBetween);
        const double busy = median(referenceCpu) / median(referenceWall);
        const double fairWall = median(referenceWall) + between / busy;
        const double fairCpu = median(referenceCpu) + between;
        std::printf("  encoder alone with its %.2f s of processor time between the timed parts: "
                    "%.2f s, %.2f s processor   ratios export/encoder %.2f wall, %.2f "
                    "processor\n",
                    between, fairWall, fairCpu, median(exportWall) / fairWall,
                    median(exportCpu) / fairCpu);
    }
    if (!before.isEmpty())
        std::printf("  earlier export      %6.2f s   ratio earlier/encoder %.2f, processor time "
                    "%.2f s, ratio %.2f, peak memory %.0f MB\n",
                    median(beforeWall), median(beforeWall) / median(referenceWall),
                    median(beforeCpu), median(beforeCpu) / median(referenceCpu),
                    beforePeak / 1024.0);
    std::printf("  peak memory: export %.0f MB   (goal < 400 MB); reference process %.0f MB "
                "(frames held ready included)\n",
                exportPeak / 1024.0, referencePeak / 1024.0);
    std::printf("  output: export %.1f MB, reference %.1f MB\n", QFileInfo(ours).size() / 1e6,
                QFileInfo(theirs).size() / 1e6);
    return 0;
}
