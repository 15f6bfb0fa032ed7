#include "player/transitionrunner.h"

#include "transitions/transition.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QThread>

namespace velmix {

namespace {

// Shows the frames over the window while the change runs. It paints only its own picture, so
// nothing under it needs to be drawn.
class TransitionOverlay : public QWidget {
public:
    explicit TransitionOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("transitionOverlay"));
    }
    QImage frame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(rect(), frame);
    }
};

// What `rect` of the window shows now, into `into`. The buffer of the last change is painted
// over when it fits: a fresh 1080p buffer costs tens of milliseconds of page faults here, at the
// very moment the change begins.
void capture(QWidget* window, const QRect& rect, QImage& into) {
    const qreal ratio = window->devicePixelRatioF();
    if (!into.isNull() && into.devicePixelRatio() == ratio &&
        into.size() == (QSizeF(rect.size()) * ratio).toSize() && !into.hasAlphaChannel()) {
        window->render(&into, QPoint(), QRegion(rect));
        return;
    }
    into = window->grab(rect).toImage();
}

double refreshInterval(const QWidget* window) {
    const QScreen* screen = window->screen();
    double rate = screen ? screen->refreshRate() : 60.0;
    if (!(rate >= 20.0 && rate <= 500.0)) // unknown or implausible: a common display
        rate = 60.0;
    return 1000.0 / rate;
}

} // namespace

TransitionRunner::~TransitionRunner() {
    release();
}

void TransitionRunner::prepare(TransitionEffect& effect, QWidget* window, const QRect& rect) {
    release();
    if (!window)
        return;
    effect_ = &effect;
    window_ = window;
    rect_ = rect.intersected(window->rect());
    capture(window, rect_, old_);
}

void TransitionRunner::execute() {
    frames_ = 0;
    lastProgress_ = 0.0;
    if (!effect_ || !window_ || rect_.isEmpty())
        return;
    const int duration = effect_->milliseconds();
    const double interval = refreshInterval(window_);
    if (duration < interval) // shorter than one refresh: nothing to animate
        return;
    capture(window_, rect_, now_);
    QImage& now = now_;
    effect_->start();
    TransitionOverlay overlay(window_);
    // The frames are drawn into the last change's buffer, kept between changes.
    overlay.frame.swap(frame_);
    // One frame before the clock starts: patterns and working buffers that an effect makes on
    // first use are then ready, and the first frame shown is not late.
    effect_->renderFrame(old_, now, 0.5, overlay.frame);
    overlay.setGeometry(rect_);
    overlay.raise();
    overlay.show();

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const double progress = std::min(1.0, double(clock.nsecsElapsed()) / 1e6 / duration);
        if (beforeFrame)
            beforeFrame(old_, now);
        effect_->renderFrame(old_, now, progress, overlay.frame);
        overlay.repaint();
        ++frames_;
        lastProgress_ = progress;
        if (frameShown)
            frameShown(overlay.frame, progress);
        if (progress >= 1.0 || !window_)
            break;
        // Wait for the next refresh; a frame that took longer is followed at once, with the
        // progress the clock says.
        const qint64 next = qint64(frames_ * interval * 1e6);
        const qint64 wait = next - clock.nsecsElapsed();
        if (wait > 0)
            QThread::usleep(unsigned(wait / 1000));
    }
    frame_.swap(overlay.frame);
}

void TransitionRunner::release() {
    effect_ = nullptr;
    window_ = nullptr;
}

} // namespace velmix
