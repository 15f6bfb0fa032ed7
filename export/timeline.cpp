#include "export/timeline.h"

#include "effects/motionclock.h"
#include "render/slide.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"

#include <algorithm>
#include <cmath>

namespace velmix::video {

namespace {

[[noreturn]] void fail(const QString& why) {
    throw Error(why.toStdString());
}

int roundUpToEven(int n) {
    return n + (n % 2);
}

} // namespace

QRect letterbox(QSize picture, QSize frame) {
    if (picture.isEmpty() || frame.isEmpty())
        return {};
    QSize fitted = picture.scaled(frame, Qt::KeepAspectRatio);
    fitted = QSize(std::max(2, fitted.width() & ~1), std::max(2, fitted.height() & ~1));
    const int x = ((frame.width() - fitted.width()) / 2) & ~1;
    const int y = ((frame.height() - fitted.height()) / 2) & ~1;
    return {QPoint(x, y), fitted};
}

Timeline makeTimeline(const ProjectStore& store, const ExportSettings& settings, int transitionMs) {
    return makeTimeline(store, settings,
                        [transitionMs](const QByteArray&) { return transitionMs; });
}

Timeline makeTimeline(const ProjectStore& store, const ExportSettings& settings,
                      const std::function<int(const QByteArray& section)>& changeMs) {
    if (const QString problem = checkSettings(settings); !problem.isEmpty())
        fail(problem);
    Timeline t;
    t.fps = settings.fps;

    // A full-screen show is laid out on a screen of the video's size.
    const QSize screen = settings.size.isValid() ? settings.size : kFullScreenSize;
    t.showSize = render::showSize(store, screen);
    const int w = t.showSize.width(), h = t.showSize.height();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        fail(QStringLiteral("the show size %1 x %2 cannot be exported (at most %3 x %3)")
                 .arg(w)
                 .arg(h)
                 .arg(kMaxSide));
    t.videoSize = settings.size.isValid() ? settings.size
                                          : QSize(std::max(kMinSide, roundUpToEven(w)),
                                                  std::max(kMinSide, roundUpToEven(h)));
    // Drawn pixel for pixel when the show fits (an odd size gets one black line), scaled to fit
    // otherwise.
    const bool unscaled =
        t.showSize == t.videoSize || (!settings.size.isValid() && w >= kMinSide && h >= kMinSide);
    t.placed = unscaled ? QRect(QPoint(0, 0), t.showSize) : letterbox(t.showSize, t.videoSize);

    const QList<QByteArray> slides = schema::read(store, schema::kGlobal, schema::ImageList);
    if (slides.isEmpty())
        fail(QStringLiteral("the project has no slides to export"));

    const bool titleHold = schema::read(store, schema::kGlobal, schema::DisplayTitle);
    // A waiting slide's motion runs over the project's "Seconds" (or 10 s) and then holds.
    const int projectSeconds = schema::read(store, schema::kGlobal, schema::Seconds);

    qint64 start = 0;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        SlideSpan span;
        span.section = slides[i];
        span.start = start;
        span.changeFrames =
            i == 0 ? 0
                   : std::llround(double(std::max(0, changeMs(slides[i]))) * settings.fps / 1000.0);
        // The player's timer: a time of 0 (or less) never fires.
        const int stored = slideSeconds(store, slides[i]);
        const int seconds = stored > 0 ? std::min(stored, kMaxSeconds) : settings.seconds;
        const int shown = i == 0 && titleHold ? settings.seconds : seconds;
        // A change longer than the slide's time is followed at once by the next one, as the
        // player's overdue tick comes at once; the slide is still seen whole for one frame.
        span.frames = std::max(qint64(shown) * settings.fps, span.changeFrames + 1);
        start += span.frames;
        const bool waits = stored <= 0 || (i == 0 && titleHold);
        span.motionFrames =
            waits ? std::llround(fx::waitingSlideMs(projectSeconds) * settings.fps / 1000.0)
                  : span.frames;
        t.slides.push_back(span);
    }
    for (size_t i = 0; i + 1 < t.slides.size(); ++i)
        t.slides[i].motionFrames += t.slides[i + 1].changeFrames;
    return t;
}

} // namespace velmix::video
