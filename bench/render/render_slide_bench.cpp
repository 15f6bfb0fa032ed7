// One 1920 x 1080 slide drawn again and again: gradient background, a photo already decoded at
// its drawn size, a shadowed caption. Printed beside the 10 ms goal and beside copying one frame.
// Usage: bench_render_slide [FRAME.png] (saves the last frame drawn).
#include "benchphotos.h"
#include "render/slidepainter.h"

#include <cstdio>
#include <cstring>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <vector>

using namespace velmix;
using namespace velmix::render;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QSize screen(1920, 1080);
    const SlideArea area = SlideArea::canvas(screen);

    SlideDescription slide;
    slide.background.effect = BackgroundEffect::Up;
    slide.background.colorStart = 0x00402010;
    slide.background.colorEnd = 0x00F0C080;
    slide.image.bounds = QRect(30, 30, screen.width() - 60, screen.height() - 60);
    slide.caption.text = QStringLiteral("Sunset over the bay, summer 2004");
    slide.caption.font.name = "Arial";
    slide.caption.font.size = 36;
    slide.caption.font.color = 0x00FFFFFF;
    slide.caption.style = CaptionStyle::Shadowed;
    slide.caption.bounds = QRect(40, 960, 1200, 80);

    // The photo as the player holds it: decoded at the size its box draws it.
    const QSize own(4000, 3000);
    const QRect drawn = pictureRect(slide.image, own);
    SlidePicture picture{bench::makePhoto(drawn.width(), drawn.height(), 1), own};

    QImage frame(screen, QImage::Format_RGB32);
    auto paintOnce = [&] {
        QPainter p(&frame);
        paintSlideArea(p, area, slide, picture);
    };
    for (int i = 0; i < 10; ++i)
        paintOnce();
    QList<double> rounds;
    constexpr int kFrames = 100;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kFrames; ++i)
            paintOnce();
        rounds << double(t.nsecsElapsed()) / 1e6 / kFrames;
    }
    const double ms = bench::medianOf(rounds);
    if (argc > 1) // a look at what was timed
        frame.save(QString::fromLocal8Bit(argv[1]));

    // Reference in the same run: copying one frame's bytes.
    std::vector<uchar> copy(size_t(frame.sizeInBytes()));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kFrames; ++i) {
        std::memcpy(copy.data(), frame.constBits(), copy.size());
        frame.bits()[i] ^= copy[size_t(i) * 7];
    }
    const double copyMs = double(t.nsecsElapsed()) / 1e6 / kFrames;

    std::printf("Slide 1920 x 1080 (bdUp gradient, %d x %d photo, shadowed caption)\n",
                drawn.width(), drawn.height());
    std::printf("  %.2f ms per frame; goal 10 ms; ratio to goal %.2f\n", ms, ms / 10.0);
    std::printf("  copying one frame: %.2f ms; slide / copy %.1f\n", copyMs, ms / copyMs);
    return 0;
}
