// Chooses the video export's encoder settings by measurement: exports the benchmark show (20
// photos, 1920 x 1080, 100 s, benchshow.h) with each candidate and prints the file's size, its
// picture quality and the processor time beside the settings, then runs `velmix-cli
// export-video` with its defaults and sets those figures beside the goals (a peer slideshow
// maker's file of the same show was 26.0 MB at 42.3 to 43.3 dB).
//
//   bench_export_quality [--defaults] [DIR]
//     all candidates then the command's defaults, or with --defaults only those; DIR keeps the
//     show between runs (made there when it has none)
//
// Quality is the PSNR (RGB, in dB) of the decoded frames against the slide as the export draws
// it (the photo scaled into 1920 x 1080), over every 10th frame of each slide's still part; the
// worst slide's figure is given too. Processor time is user and system time of all threads.
#include "benchprocess.h"
#include "benchshow.h"
#include "export/slideframes.h"
#include "export/videoexport.h"
#include "store/projectstore.h"
#include "videoreader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <vector>

using namespace velmix;

namespace {

constexpr double kGoalDb = 42.7;
constexpr double kGoalMb = 26.0;
constexpr double kGoalCpu = 40.0;
constexpr int kSampleEvery = 10;

struct Candidate {
    const char* preset;
    int crf;
    int keyframeSeconds;
    bool stillKeyFrames; // a key frame where each slide's still picture starts
    const char* params;
};

// The old defaults (veryfast, CRF 20, a key frame every 2 s) first, then longer key-frame
// spacing, look-ahead (how far x264's macroblock tree sees that a still picture stays), key
// frames at the still pictures, and rate factors.
const Candidate kCandidates[] = {
    {"veryfast", 20, 2, false, ""},
    {"veryfast", 20, 10, false, ""},
    {"veryfast", 18, 10, false, "rc-lookahead=30"},
    {"veryfast", 20, 10, true, "rc-lookahead=30"},
    {"veryfast", 21, 10, true, "rc-lookahead=30"},
};

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double decibels(double mse) {
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

struct Quality {
    double db = 0, worstDb = 0;
};

// Squared error of every colour channel, summed.
double squaredError(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int row = 0; row < a.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(row));
        for (int col = 0; col < a.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]), dg = qGreen(p[col]) - qGreen(q[col]),
                      db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    return sum;
}

Quality measure(const QString& video, const video::Timeline& timeline,
                const std::vector<QImage>& slides) {
    // The slide whose still part a frame belongs to, or -1 during a change.
    auto stillOf = [&](qint64 frame) {
        for (size_t i = 0; i < timeline.slides.size(); ++i) {
            const video::SlideSpan& s = timeline.slides[i];
            if (frame >= s.stillStart() && frame < s.end())
                return (frame - s.stillStart()) % kSampleEvery == 0 ? int(i) : -1;
        }
        return -1;
    };
    std::vector<double> error(slides.size(), 0.0);
    std::vector<qint64> counted(slides.size(), 0);
    test::forEachFrame(
        video,
        [&](qint64 frame, const QImage& picture) {
            const int slide = stillOf(frame);
            if (slide < 0 || picture.isNull())
                return;
            error[size_t(slide)] += squaredError(picture, slides[size_t(slide)]);
            ++counted[size_t(slide)];
        },
        [&](qint64 frame) { return stillOf(frame) >= 0; });
    const double pixels = 3.0 * timeline.videoSize.width() * timeline.videoSize.height();
    double all = 0, worst = 0;
    qint64 frames = 0;
    for (size_t i = 0; i < slides.size(); ++i) {
        all += error[i];
        frames += counted[i];
        if (counted[i] > 0)
            worst = std::max(worst, error[i] / (pixels * double(counted[i])));
    }
    return {decibels(frames > 0 ? all / (pixels * double(frames)) : 0), decibels(worst)};
}

void printRow(const QString& settings, double mb, const Quality& q, double cpu, double wall) {
    std::printf("  %-52s %7.1f MB  %6.2f dB (worst slide %5.2f)  %6.1f s CPU  %6.1f s\n",
                qPrintable(settings), mb, q.db, q.worstDb, cpu, wall);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool defaultsOnly = args.removeAll("--defaults") > 0;
    QTemporaryDir temporary(QDir::tempPath() + "/velmix-bench-XXXXXX");
    const QDir dir(args.isEmpty() ? temporary.path() : args[0]);
    QString project = dir.filePath("show.vlx");
    if (!QFileInfo::exists(project)) {
        std::printf("generating %d photos of 2400 x 1600 ...\n", bench::kShowSlides);
        std::fflush(stdout);
        QDir().mkpath(dir.path());
        project = bench::makeShow(dir);
    }
    const auto store = ProjectStore::fromFile(project);

    // The pictures the frames are compared with: each slide as the export draws it.
    const video::ExportSettings defaults;
    video::VideoExport probe(*store, defaults);
    const video::Timeline& timeline = probe.timeline();
    std::vector<QImage> slides;
    video::SlideFrames drawing(*store, timeline, nullptr);
    for (size_t i = 0; i < timeline.slides.size(); ++i)
        slides.push_back(drawing.drawSlide(int(i)).convertToFormat(QImage::Format_RGB32));

    std::printf("\n%d slides at %d x %d, %.0f s of video, %d changes of %d ms:\n",
                int(timeline.slides.size()), timeline.videoSize.width(),
                timeline.videoSize.height(), timeline.seconds(), int(timeline.slides.size()) - 1,
                bench::kShowChangeMs);
    std::printf("  %-52s %10s  %31s  %12s  %8s\n", "settings (preset, CRF, key frames, x264)",
                "size", "PSNR", "processor", "wall");
    const QString out = dir.filePath("candidate.mp4");
    if (!defaultsOnly) {
        for (const Candidate& c : kCandidates) {
            video::ExportSettings s;
            s.preset = c.preset;
            s.quality = c.crf;
            s.keyframeSeconds = c.keyframeSeconds;
            s.stillKeyFrames = c.stillKeyFrames;
            s.encoderParams = c.params;
            video::VideoExport job(*store, s);
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = processorSeconds();
            job.run(out);
            const double cpu = processorSeconds() - cpuBefore, wall = clock.nsecsElapsed() / 1e9;
            printRow(QStringLiteral("%1, %2, every %3 s%4%5")
                         .arg(QString::fromLatin1(c.preset), QString::number(c.crf),
                              QString::number(c.keyframeSeconds),
                              c.stillKeyFrames ? QStringLiteral(" and at stills") : QString(),
                              *c.params ? QStringLiteral(", ") + QString::fromLatin1(c.params)
                                        : QString()),
                     QFileInfo(out).size() / 1e6, measure(out, timeline, slides), cpu, wall);
        }
    }

    // The command as a user runs it, in a process of its own.
    const QString cli = QStringLiteral(VELMIX_BIN_DIR) + "/velmix-cli";
    // (runProcess ends the benchmark when the command fails.)
    const bench::ProcessRun run = bench::runProcess({cli, "export-video", project, out});
    const double mb = QFileInfo(out).size() / 1e6;
    const Quality q = measure(out, timeline, slides);
    printRow(QStringLiteral("velmix-cli export-video (defaults: %1, %2, every %3 s and at "
                            "stills%4)")
                 .arg(QString::fromLatin1(defaults.preset), QString::number(defaults.quality),
                      QString::number(defaults.keyframeSeconds),
                      defaults.encoderParams.isEmpty()
                          ? QString()
                          : ", " + QString::fromLatin1(defaults.encoderParams)),
             mb, q, run.cpuSeconds, run.seconds);
    std::printf("\nbeside the goals: PSNR %.2f dB / %.1f dB = %.3f (goal >= 1), size %.1f MB / "
                "%.1f MB = %.2f (goal <= 1), processor %.1f s / %.0f s = %.2f (goal <= 1)\n",
                q.db, kGoalDb, q.db / kGoalDb, mb, kGoalMb, mb / kGoalMb, run.cpuSeconds, kGoalCpu,
                run.cpuSeconds / kGoalCpu);
    return 0;
}
