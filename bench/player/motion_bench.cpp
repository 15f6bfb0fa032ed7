// A moving 12-megapixel photo at 1920 x 1080: the time to compute each frame of its motion (the
// whole slide composed from its layers, and the picture view the player repaints), beside the
// project's cross-fade of two 1080p frames measured in the same run; and with --window, the
// frames the player window delivers on the X display, beside the screen's refresh rate.
//
//   bench_player_motion [FRAMES]                    (default 600)
//   bench_player_motion --window [SECONDS]          (default 10; needs an X display)
//   bench_player_motion --quality DIR               two consecutive frames of a slow 10-second
//                                                   pan at 60 frames a second and their difference
#include "benchshow.h"
#include "player/playerwindow.h"
#include "player/showstart.h"
#include "player/slidepanel.h"
#include "render/movingslide.h"
#include "render/slide.h"
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

using namespace velmix;

namespace {

// A zoom into the middle half and a slow pan across a third of the picture.
constexpr char kZoom[] = "0 0 10000 10000 2500 2500 5000 5000 smooth";
constexpr char kSlowPan[] = "0 2000 6000 6000 3333 2000 6000 6000 linear";

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A full-screen project of one 10-second slide of a 4000 x 3000 photo with `motion`.
QByteArray makeProject(ProjectStore& store, const QDir& dir, const char* motion) {
    const QString path = dir.filePath("photo.jpg");
    if (!QFile::exists(path))
        bench::naturalPhoto(3, QSize(4000, 3000)).save(path, "JPEG", 90);
    const QByteArray section = path.toUtf8();
    schema::write(store, schema::kGlobal, schema::ImageList, {section});
    schema::write(store, schema::kGlobal, schema::Width, 1920);
    schema::write(store, schema::kGlobal, schema::Height, 1080);
    schema::write(store, schema::kGlobal, schema::Seconds, 10);
    schema::write(store, schema::kGlobal, schema::ShowNavBar, false);
    writeSlideMotion(store, section, motionFromText(motion));
    return section;
}

struct Loaded {
    render::SlideArea area;
    render::SlideDescription slide;
    render::SlidePicture picture;
};

Loaded load(const ProjectStore& store, const QByteArray& section) {
    Loaded l;
    l.area = render::SlideArea::player(QSize(1920, 1080), false, render::PlayerFrame::None);
    l.slide = render::loadSlide(store, section, l.area);
    l.picture = render::loadSlidePicture(store, section, l.slide.image);
    return l;
}

int frameTimes(int frames) {
    QTemporaryDir dir;
    ProjectStore store;
    const Loaded l = load(store, makeProject(store, QDir(dir.path()), kZoom));
    std::printf("picture decoded at %d x %d for a 1920 x 1080 slide\n", l.picture.image.width(),
                l.picture.image.height());
    render::MovingSlide moving(l.area, l.slide, l.picture);
    QImage frame, view;
    std::vector<double> whole, picture, fade;
    const QRect viewRect = l.slide.image.bounds;
    moving.render(0.5, frame); // first touch of the buffers
    moving.renderRegion(0.5, viewRect, view);
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / double(frames - 1);
        double start = threadMs();
        moving.render(t, frame);
        whole.push_back(threadMs() - start);
        start = threadMs();
        moving.renderRegion(t, viewRect, view);
        picture.push_back(threadMs() - start);
    }
    // The reference: the project's cross-fade between two 1080p frames.
    auto blend = createTransitionClass("TBlendTransition");
    QImage other = frame.copy(), mixed;
    moving.render(0.0, other);
    blend->renderFrame(other, frame, 0.5, mixed);
    for (int i = 0; i < frames; ++i) {
        const double start = threadMs();
        blend->renderFrame(other, frame, (i + 0.5) / frames, mixed);
        fade.push_back(threadMs() - start);
    }
    const double fadeMedian = percentile(fade, 0.5);
    std::printf("%d frames of a zoom over a 12-megapixel photo at 1920 x 1080 "
                "(processor time of the drawing thread):\n",
                frames);
    std::printf("  whole slide composed   median %6.2f ms  worst %6.2f ms  (goal < 8 / < 14)  "
                "ratio to cross-fade %.2f\n",
                percentile(whole, 0.5), percentile(whole, 1.0),
                percentile(whole, 0.5) / fadeMedian);
    std::printf("  player's picture view  median %6.2f ms  worst %6.2f ms  (goal < 8 / < 14)  "
                "ratio to cross-fade %.2f\n",
                percentile(picture, 0.5), percentile(picture, 1.0),
                percentile(picture, 0.5) / fadeMedian);
    std::printf("  reference: cross-fade of two 1080p frames  median %6.2f ms  worst %6.2f ms\n",
                fadeMedian, percentile(fade, 1.0));
    return 0;
}

// The picture view's paints, as the window puts them on the display.
class PaintCounter : public QObject {
public:
    std::vector<qint64> at;
    QElapsedTimer clock;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            at.push_back(clock.nsecsElapsed());
        return false;
    }
};

int deliveredFrames(int seconds) {
    QTemporaryDir dir;
    ProjectStore store;
    makeProject(store, QDir(dir.path()), kZoom);
    // The slide outlasts the count, so every counted frame is one of its motion.
    schema::write(store, schema::kGlobal, schema::Seconds, seconds + 10);
    QWidget editor; // the preview hides it while it plays
    QPointer<PlayerWindow> player = startPreview(store, &editor);
    bool shown = false;
    QObject::connect(player, &PlayerWindow::slideShown, [&] { shown = true; });
    QElapsedTimer wait;
    wait.start();
    while (player && !shown && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QWidget* view = player ? player->findChild<QWidget*>(QStringLiteral("iView")) : nullptr;
    if (!view) {
        std::fprintf(stderr, "the player did not show its slide\n");
        return 1;
    }
    PaintCounter counter;
    counter.clock.start();
    view->installEventFilter(&counter);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    view->removeEventFilter(&counter);
    player->close();
    if (counter.at.size() < 2) {
        std::fprintf(stderr, "no frames were painted%s%s\n",
                     player->pictureError().isEmpty() ? "" : ": ",
                     qPrintable(player->pictureError()));
        return 1;
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < counter.at.size(); ++i)
        gaps.push_back(double(counter.at[i] - counter.at[i - 1]) / 1e6);
    const double gap = percentile(gaps, 1.0);
    const long late = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 25.0; });
    const double span = double(counter.at.back() - counter.at.front()) / 1e9;
    const double rate = double(counter.at.size() - 1) / span;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double refresh = screen ? screen->refreshRate() : 60.0;
    std::printf("player window, 1920 x 1080, a 12-megapixel photo zooming, %d s on %s:\n", seconds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %zu frames delivered: %.1f frames/s (goal >= 58), longest gap %.1f ms "
                "(goal <= 25), %ld gaps above 25 ms, 99th percentile %.1f ms; ratio to the "
                "screen's %.0f Hz %.3f\n",
                counter.at.size(), rate, gap, late, percentile(gaps, 0.99), refresh,
                rate / refresh);
    return 0;
}

// Two consecutive frames of a slow 10-second pan at 60 frames a second, their per-channel
// difference, and the frames and difference (absolute, and times 16) written to `out`.
int quality(const QString& out) {
    QTemporaryDir dir;
    ProjectStore store;
    const Loaded l = load(store, makeProject(store, QDir(dir.path()), kSlowPan));
    render::MovingSlide moving(l.area, l.slide, l.picture);
    constexpr int kFrames = 600;
    QImage a, b;
    moving.render(300.0 / kFrames, a);
    moving.render(301.0 / kFrames, b);
    QImage diff(a.size(), QImage::Format_RGB32), amplified(a.size(), QImage::Format_RGB32);
    double sum[3] = {0, 0, 0};
    int largest[3] = {0, 0, 0};
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* rd = reinterpret_cast<QRgb*>(diff.scanLine(y));
        auto* rm = reinterpret_cast<QRgb*>(amplified.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d[3] = {std::abs(qRed(ra[x]) - qRed(rb[x])),
                              std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                              std::abs(qBlue(ra[x]) - qBlue(rb[x]))};
            for (int c = 0; c < 3; ++c) {
                sum[c] += d[c];
                largest[c] = std::max(largest[c], d[c]);
            }
            rd[x] = qRgb(d[0], d[1], d[2]);
            rm[x] =
                qRgb(std::min(255, d[0] * 16), std::min(255, d[1] * 16), std::min(255, d[2] * 16));
        }
    }
    const double n = double(a.width()) * a.height();
    QDir().mkpath(out);
    a.save(out + "/frame300.png");
    b.save(out + "/frame301.png");
    diff.save(out + "/difference.png");
    amplified.save(out + "/difference-x16.png");
    // The picture moves 1/3 of its width in 10 s, shown 1440 wide from 0.6 of it.
    std::printf("slow pan, 10 s at 60 frames/s, frames 300 and 301 (the picture moves %.2f px "
                "a frame):\n",
                1440.0 / 0.6 / 3.0 / kFrames);
    std::printf("  difference per channel R G B: mean %.2f %.2f %.2f, max %d %d %d\n", sum[0] / n,
                sum[1] / n, sum[2] / n, largest[0], largest[1], largest[2]);
    std::printf("  written to %s: frame300.png frame301.png difference.png difference-x16.png\n",
                qPrintable(out));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--window") {
        QApplication app(argc, argv);
        return deliveredFrames(argc > 2 ? std::max(1, atoi(argv[2])) : 10);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--quality")
        return quality(QString::fromLocal8Bit(argv[2]));
    return frameTimes(argc > 1 ? std::max(2, atoi(argv[1])) : 600);
}
