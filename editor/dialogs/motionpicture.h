#pragma once
// The Motion dialog's picture: the slide's picture with the motion's start rectangle (green,
// "Start") and end rectangle (red, "End") over it. Dragging inside a rectangle moves it, dragging
// one of its corners sizes it; the one last grabbed lies on top and is grabbed first.
#include "editor/dialogs/motiongeometry.h"

#include <QImage>
#include <QWidget>

namespace velmix {

class MotionPicture : public QWidget {
    Q_OBJECT
public:
    explicit MotionPicture(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const fx::Motion& motion() const { return motion_; }
    void setMotion(const fx::Motion& motion);

    // Where the picture is drawn, in widget coordinates.
    QRectF pictureRect() const;
    // A rectangle of the motion in widget coordinates.
    QRectF widgetRect(const fx::RelativeRect& rect) const;

    QSize sizeHint() const override { return {480, 360}; }

signals:
    // The user moved or sized a rectangle.
    void motionEdited(const fx::Motion& motion);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF relative(QPointF widgetPoint) const;

    QImage picture_;
    fx::Motion motion_;
    bool endOnTop_ = true;
    // The drag under way: which rectangle, what it grabbed, where it started.
    fx::RelativeRect* dragging_ = nullptr;
    motion::Grip grip_ = motion::Grip::None;
    fx::RelativeRect dragStart_;
    QPointF pressedAt_;
};

} // namespace velmix
