/*
 * Plays the motion in a box of the slide's shape. The timer only asks for repaints, and each paint
 * takes its position from elapsed time, so slow frames skip ahead rather than slow the motion
 * down. Setting a motion or a duration, or showing the widget, restarts the run.
 */
#include "editor/dialogs/motionpreview.h"

#include "editor/dialogs/motiongeometry.h"

#include <algorithm>
#include <QPainter>
#include <QTimer>

namespace velmix {

namespace {

constexpr int kFrameMs = 33;   // about 30 frames a second: enough to judge a movement
constexpr int kPauseMs = 1000; // the end held before the motion starts again

} // namespace

MotionPreview::MotionPreview(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setMinimumSize(160, 120);
    setAccessibleName(QStringLiteral("Preview of the motion"));
    timer_->setInterval(kFrameMs);
    connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void MotionPreview::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void MotionPreview::setMotion(const fx::Motion& motion) {
    motion_ = motion;
    clock_.restart(); // a change is seen from its start
    update();
}

void MotionPreview::setBoxAspect(double aspect) {
    aspect_ = aspect;
    update();
}

void MotionPreview::setDurationMs(int ms) {
    // At least one frame long, which also keeps the division in paintEvent away from zero.
    durationMs_ = std::max(kFrameMs, ms);
    clock_.restart();
}

double MotionPreview::boxAspect() const {
    if (aspect_ > 0)
        return aspect_;
    // With no positive aspect set, the picture's own ratio is used, or 4:3 when there is no
    // picture.
    return picture_.isNull() ? 4.0 / 3.0 : double(picture_.width()) / picture_.height();
}

QRectF MotionPreview::sourceRect(double t) const {
    const QSizeF size(picture_.size());
    const fx::RelativeRect r =
        motion::narrowedToAspect(fx::motionRectAt(motion_, t), size, boxAspect());
    return {r.left * size.width(), r.top * size.height(), r.width * size.width(),
            r.height * size.height()};
}

QRectF MotionPreview::boxRect() const {
    const QSizeF fitted = QSizeF(boxAspect(), 1.0).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
            fitted.height()};
}

void MotionPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // A paint can arrive before showEvent has started the clock.
    if (!clock_.isValid())
        clock_.start();
    // One cycle is the motion followed by the pause. Example: with 5000 ms, at 5500 the fraction
    // is min(1, 1.1) = 1, holding the end, and at 6000 it wraps to 0.
    const qint64 at = clock_.elapsed() % (durationMs_ + kPauseMs);
    shown_ = std::min(1.0, double(at) / durationMs_);
    if (picture_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(boxRect(), picture_, sourceRect(shown_));
}

void MotionPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    clock_.restart();
    timer_->start();
}

void MotionPreview::hideEvent(QHideEvent* event) {
    // Stopping the timer while hidden avoids needless repaints; showEvent starts it again.
    timer_->stop();
    QWidget::hideEvent(event);
}

} // namespace velmix
