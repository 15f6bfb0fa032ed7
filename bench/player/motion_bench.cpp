// A moving 12-megapixel photo at 1920 x 1080: the time to compute each frame of its motion (the
// whole slide composed from its layers, and the picture view the player repaints), beside the
// project's cross-fade of two 1080p frames measured in the same run; and with --window, the
// frames the player window delivers on the X display, beside the screen's refresh rate.
//
//   bench_player_motion [FRAMES]                    (default 600)
//   bench_player_motion --window [SECONDS] [--changes]
//                                                   (default 10; needs an X display) with
//                                                   --changes three photos of 3 s each, a 1 s
//                                                   cross-fade between them; every gap above
//                                                   25 ms is listed with what the player's
//                                                   thread did (ran, waited for a core, slept)
//                                                   and the events it handled in it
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
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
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

// The thread's time on a core and waiting for one (the scheduler's own count), in ns.
struct SchedTimes {
    long long running = 0, waiting = 0;
};
SchedTimes schedTimes() {
    SchedTimes t;
    std::ifstream in("/proc/thread-self/schedstat");
    in >> t.running >> t.waiting;
    return t;
}

// Every event the player's thread handles while counting, and each frame put on the window
// (a paint of the moving picture, or of a change's overlay) with the thread's scheduler times,
// so that a late frame can be told apart: the player computing (running), the machine's load
// (waiting for a core), or a wait for the X server or a timer (neither).
class FrameLog : public QObject {
public:
    struct Event {
        qint64 at;
        int type;
        const char* receiver; // the class name: static, outlives the receiver
    };
    struct Frame {
        qint64 at;
        SchedTimes sched;
        size_t event; // index of its paint event
    };
    std::vector<Event> events;
    std::vector<Frame> frames;
    QElapsedTimer clock;
    FrameLog() {
        events.reserve(1 << 20);
        frames.reserve(1 << 16);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const qint64 now = clock.nsecsElapsed();
        if (events.size() < events.capacity())
            events.push_back({now, int(event->type()), watched->metaObject()->className()});
        if (event->type() == QEvent::Paint && frames.size() < frames.capacity() &&
            (watched->objectName() == QLatin1String("iView") ||
             watched->objectName() == QLatin1String("transitionOverlay")))
            frames.push_back({now, schedTimes(), events.size() - 1});
        return false;
    }
    // The gaps above `limit` ms, each with what the thread did and the events in it.
    void printGaps(double limit) const {
        static const std::map<int, const char*> names = {
            {QEvent::Timer, "Timer"},
            {QEvent::Paint, "Paint"},
            {QEvent::UpdateRequest, "UpdateRequest"},
            {QEvent::MetaCall, "MetaCall"},
            {QEvent::Expose, "Expose"},
            {QEvent::UpdateLater, "UpdateLater"},
            {QEvent::DeferredDelete, "DeferredDelete"},
            {QEvent::Show, "Show"},
            {QEvent::Hide, "Hide"},
            {QEvent::Resize, "Resize"},
            {QEvent::Move, "Move"},
            {QEvent::ChildAdded, "ChildAdded"},
            {QEvent::ChildRemoved, "ChildRemoved"},
            {QEvent::PlatformSurface, "PlatformSurface"}};
        for (size_t i = 1; i < frames.size(); ++i) {
            const Frame& a = frames[i - 1];
            const Frame& b = frames[i];
            const double gap = double(b.at - a.at) / 1e6;
            if (gap <= limit)
                continue;
            const double ran = double(b.sched.running - a.sched.running) / 1e6;
            const double waited = double(b.sched.waiting - a.sched.waiting) / 1e6;
            std::printf("  gap %.1f ms after frame %zu at %.3f s: ran %.1f ms, waited for a core "
                        "%.1f ms, slept %.1f ms; events:\n",
                        gap, i - 1, double(a.at) / 1e9, ran, waited,
                        std::max(0.0, gap - ran - waited));
            for (size_t e = a.event; e <= b.event && e < events.size(); ++e) {
                const auto name = names.find(events[e].type);
                const QByteArray number = QByteArray::number(events[e].type);
                std::printf("    +%6.1f ms  %-16s %s\n", double(events[e].at - a.at) / 1e6,
                            name != names.end() ? name->second : number.constData(),
                            events[e].receiver);
            }
        }
    }
};

// Three 3-second slides of 12-megapixel photos, each zooming, with a 1-second cross-fade into
// each and the show starting again after the last.
void makeChangingProject(ProjectStore& store, const QDir& dir) {
    QList<QByteArray> sections;
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        bench::naturalPhoto(3 + i, QSize(4000, 3000)).save(path, "JPEG", 90);
        sections << path.toUtf8();
        writeSlideMotion(store, sections.back(), motionFromText(kZoom));
    }
    schema::write(store, schema::kGlobal, schema::ImageList, sections);
    schema::write(store, schema::kGlobal, schema::Width, 1920);
    schema::write(store, schema::kGlobal, schema::Height, 1080);
    schema::write(store, schema::kGlobal, schema::Seconds, 3);
    schema::write(store, schema::kGlobal, schema::Restart, true);
    schema::write(store, schema::kGlobal, schema::ShowNavBar, false);
    std::unique_ptr<TransitionEffect> fade = createTransition("TBlendTransition");
    fade->setMilliseconds(1000);
    schema::write(store, schema::kGlobal, schema::TransitionType, "TBlendTransition");
    schema::write(store, schema::kGlobal, schema::Transition, writeTransitionStream(*fade));
}

int deliveredFrames(int seconds, bool changes) {
    QTemporaryDir dir;
    ProjectStore store;
    if (changes) {
        makeChangingProject(store, QDir(dir.path()));
    } else {
        makeProject(store, QDir(dir.path()), kZoom);
        // The slide outlasts the count, so every counted frame is one of its motion.
        schema::write(store, schema::kGlobal, schema::Seconds, seconds + 10);
    }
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
    FrameLog counter;
    counter.clock.start();
    qApp->installEventFilter(&counter);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    qApp->removeEventFilter(&counter);
    player->close();
    if (counter.frames.size() < 2) {
        std::fprintf(stderr, "no frames were painted%s%s\n",
                     player->pictureError().isEmpty() ? "" : ": ",
                     qPrintable(player->pictureError()));
        return 1;
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < counter.frames.size(); ++i)
        gaps.push_back(double(counter.frames[i].at - counter.frames[i - 1].at) / 1e6);
    const double gap = percentile(gaps, 1.0);
    const long late = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 25.0; });
    const double span = double(counter.frames.back().at - counter.frames.front().at) / 1e9;
    const double rate = double(counter.frames.size() - 1) / span;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double refresh = screen ? screen->refreshRate() : 60.0;
    double load[3] = {0, 0, 0};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = load[1] = load[2] = -1;
        std::fclose(f);
    }
    std::printf("player window, 1920 x 1080, %s, %d s on %s, load average %.2f %.2f %.2f:\n",
                changes ? "three 12-megapixel photos zooming, a 1 s cross-fade every 3 s"
                        : "a 12-megapixel photo zooming",
                seconds, qPrintable(QGuiApplication::platformName()), load[0], load[1], load[2]);
    std::printf("  %zu frames delivered: %.1f frames/s (goal >= 58), longest gap %.1f ms "
                "(goal <= 25), %ld gaps above 25 ms, 99th percentile %.1f ms; ratio to the "
                "screen's %.0f Hz %.3f\n",
                counter.frames.size(), rate, gap, late, percentile(gaps, 0.99), refresh,
                rate / refresh);
    counter.printGaps(25.0);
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
        const bool changes = argc > 2 && QByteArray(argv[argc - 1]) == "--changes";
        const int seconds = argc > 2 && argv[2][0] != '-' ? std::max(1, atoi(argv[2])) : 10;
        return deliveredFrames(seconds, changes);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--quality")
        return quality(QString::fromLocal8Bit(argv[2]));
    return frameTimes(argc > 1 ? std::max(2, atoi(argv[1])) : 600);
}
