/*
 * Shows the picture fitted into the widget with the two motion rectangles over it, and lets the
 * mouse move or size them. A press turns the point into picture fractions and asks gripAt, testing
 * the top rectangle first. Each move then rebuilds that rectangle from its state at the press and
 * the total offset, and emits motionEdited. setMotion replaces the motion and ends any drag.
 */
#include "editor/dialogs/motionpicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmix {

namespace {

constexpr int kHandle = 6; // half the side of a corner handle, in pixels

void drawFrame(QPainter& p, const QRectF& r, const QColor& colour, const QString& label) {
    // A wide black stroke under the coloured one keeps the frame visible on both light and dark
    // pictures.
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setPen(QPen(colour, 2));
    p.drawRect(r);
    for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.fillRect(QRectF(c.x() - kHandle, c.y() - kHandle, 2 * kHandle, 2 * kHandle), colour);
    p.drawText(r.adjusted(kHandle + 2, kHandle + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, label);
}

} // namespace

MotionPicture::MotionPicture(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held, that is, during a drag.
    setMouseTracking(false);
    setMinimumSize(240, 180);
    setAccessibleName(QStringLiteral("Start and end of the motion"));
}

void MotionPicture::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void MotionPicture::setMotion(const fx::Motion& motion) {
    motion_ = motion;
    dragging_ = nullptr;
    update();
}

QRectF MotionPicture::pictureRect() const {
    // The kHandle margin on each side keeps handles at the picture's edges inside the widget; with
    // no picture, a 4:3 shape is used.
    const QSizeF area = QSizeF(size()) - QSizeF(2 * kHandle, 2 * kHandle);
    const QSizeF picture = picture_.isNull() ? QSizeF(4, 3) : QSizeF(picture_.size());
    const QSizeF fitted = picture.scaled(area, Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
            fitted.height()};
}

QRectF MotionPicture::widgetRect(const fx::RelativeRect& r) const {
    const QRectF p = pictureRect();
    return {p.left() + r.left * p.width(), p.top() + r.top * p.height(), r.width * p.width(),
            r.height * p.height()};
}

QPointF MotionPicture::relative(QPointF point) const {
    const QRectF p = pictureRect();
    // The inverse of widgetRect; points outside the picture give fractions below 0 or above 1.
    return {(point.x() - p.left()) / p.width(), (point.y() - p.top()) / p.height()};
}

void MotionPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = pictureRect();
    if (picture_.isNull())
        p.fillRect(area, palette().color(QPalette::Mid));
    else
        p.drawImage(area, picture_);
    const QString start = QStringLiteral("Start"), end = QStringLiteral("End");
    // The rectangle drawn last lies on top, matching the order in which mousePressEvent tests
    // them.
    if (endOnTop_) {
        drawFrame(p, widgetRect(motion_.start), Qt::green, start);
        drawFrame(p, widgetRect(motion_.end), Qt::red, end);
    } else {
        drawFrame(p, widgetRect(motion_.end), Qt::red, end);
        drawFrame(p, widgetRect(motion_.start), Qt::green, start);
    }
}

void MotionPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QRectF area = pictureRect();
    // Handle reach in pixels becomes a fraction on each axis. Example: a picture drawn 480 pixels
    // wide gives 6 / 480 = 0.0125.
    const QSizeF reach(kHandle / area.width(), kHandle / area.height());
    const QPointF at = relative(event->position());
    fx::RelativeRect* top = endOnTop_ ? &motion_.end : &motion_.start;
    fx::RelativeRect* under = endOnTop_ ? &motion_.start : &motion_.end;
    for (fx::RelativeRect* r : {top, under}) {
        const motion::Grip grip = motion::gripAt(*r, at, reach);
        if (grip == motion::Grip::None)
            continue;
        dragging_ = r;
        grip_ = grip;
        dragStart_ = *r;
        pressedAt_ = at;
        // Grabbing a rectangle brings it to the top, both for painting and for the next press.
        endOnTop_ = r == &motion_.end;
        update();
        return;
    }
}

void MotionPicture::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    *dragging_ = motion::dragged(dragStart_, grip_, relative(event->position()) - pressedAt_);
    update();
    emit motionEdited(motion_);
}

void MotionPicture::mouseReleaseEvent(QMouseEvent*) {
    // Ends the drag; moves change nothing until the next press grabs a rectangle.
    dragging_ = nullptr;
}

} // namespace velmix
