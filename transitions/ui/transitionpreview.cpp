/*
 * Loops the effect between two painted sample slides. A 16 ms timer calls tick, which places the
 * clock within the cycle, renders one frame into frame_ and schedules a repaint. The cycle rests
 * kPauseMs on A, runs to B, rests on B and runs back. The timer runs only while the widget is
 * shown, and setEffect and showEvent restart the clock.
 */
#include "transitions/ui/transitionpreview.h"

#include "transitions/transition.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmix {

// How long the preview rests on each slide between two changes.
static constexpr int kPauseMs = 700;

TransitionPreview::TransitionPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlPreview"));
    setMinimumSize(240, 180);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, &TransitionPreview::tick);
}

QImage TransitionPreview::sampleSlide(QSize size, int which) {
    // At least 1x1, so a widget not yet laid out still gives the effect a valid picture.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = image.rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    if (which == 0) {
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(240, 200, 120));
    } else {
        sky.setColorAt(0, QColor(20, 110, 70));
        sky.setColorAt(1, QColor(230, 240, 200));
    }
    p.fillRect(r, sky);
    // A sun or a moon, and hills, so that moving and blurring are easy to follow.
    const double s = std::min(r.width(), r.height());
    p.setPen(Qt::NoPen);
    p.setBrush(which == 0 ? QColor(255, 230, 90) : QColor(250, 250, 250));
    p.drawEllipse(QPointF(r.width() * (which == 0 ? 0.72 : 0.28), r.height() * 0.3), s * 0.13,
                  s * 0.13);
    QPainterPath hills;
    hills.moveTo(0, r.height());
    hills.cubicTo(r.width() * 0.3, r.height() * (which == 0 ? 0.45 : 0.7), r.width() * 0.6,
                  r.height() * (which == 0 ? 0.9 : 0.4), r.width(), r.height() * 0.65);
    hills.lineTo(r.width(), r.height());
    hills.closeSubpath();
    p.setBrush(which == 0 ? QColor(60, 120, 50) : QColor(120, 70, 40));
    p.drawPath(hills);
    QFont font = p.font();
    font.setPixelSize(std::max(8, int(s * 0.3)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(r, Qt::AlignCenter, which == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    return image;
}

void TransitionPreview::setEffect(TransitionEffect* effect) {
    effect_ = effect;
    // -1 matches no change number, so the next tick calls start() for the new effect.
    change_ = -1;
    clock_.restart();
    tick();
}

void TransitionPreview::showEvent(QShowEvent*) {
    clock_.restart();
    change_ = -1;
    timer_.start();
    tick();
}

void TransitionPreview::hideEvent(QHideEvent*) {
    timer_.stop();
}

void TransitionPreview::resizeEvent(QResizeEvent*) {
    slides_[0] = sampleSlide(size(), 0);
    slides_[1] = sampleSlide(size(), 1);
    tick();
}

// One cycle: rest on A, change to B, rest on B, change back to A.
void TransitionPreview::tick() {
    // Also covers a tick before the first resize event.
    if (slides_[0].size() != size()) {
        slides_[0] = sampleSlide(size(), 0);
        slides_[1] = sampleSlide(size(), 1);
    }
    if (!clock_.isValid())
        clock_.start();
    if (!effect_) {
        frame_ = slides_[0];
        update();
        return;
    }
    // At least 1 so the divisions below never divide by zero; a duration of 0 becomes a 1 ms
    // change.
    const int duration = std::max(1, effect_->milliseconds());
    const qint64 half = kPauseMs + duration;
    const qint64 elapsed = clock_.elapsed();
    // Each half of the cycle (pause plus change) has a number, and start() is called once per new
    // number. For example, at 1500 ms half = 2200, so elapsed 4500 is change 2.
    if (elapsed / half != change_) {
        change_ = elapsed / half;
        effect_->start();
    }
    // The first half of the cycle goes A to B and the second goes B to A. With half = 2200 and
    // elapsed 4500, t = 100 is forward, and inHalf = 100 < 700 shows A at progress 0.
    const qint64 t = elapsed % (2 * half);
    const int forward = t < half ? 1 : 0;
    const qint64 inHalf = t % half;
    // Progress rises from 0 after the pause toward, never quite reaching, 1. For example, inHalf
    // 1450 with 1500 ms gives 750 / 1500 = 0.5.
    const double progress = inHalf < kPauseMs ? 0.0 : double(inHalf - kPauseMs) / duration;
    const QImage& from = forward ? slides_[0] : slides_[1];
    const QImage& to = forward ? slides_[1] : slides_[0];
    effect_->renderFrame(from, to, progress, frame_);
    update();
}

void TransitionPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), frame_);
}

} // namespace velmix
