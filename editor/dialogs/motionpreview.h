#pragma once
// The Motion dialog's live preview: the picture box of the slide showing the motion's rectangle
// as it moves, over and over (the motion's time, then a short pause on its end). Drawn with
// QPainter from motionRectAt; the shows draw through the pixel core.
#include "effects/motion.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QTimer;

namespace velmix {

class MotionPreview : public QWidget {
    Q_OBJECT
public:
    explicit MotionPreview(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void setMotion(const fx::Motion& motion);
    // The slide's picture box shape (width / height); the picture's own when not positive.
    void setBoxAspect(double aspect);
    // How long one run of the motion takes.
    void setDurationMs(int ms);
    // The motion's time fraction of the frame shown last (0 to 1).
    double shownFraction() const { return shown_; }
    // The part of the picture shown at time fraction t, in picture pixels.
    QRectF sourceRect(double t) const;
    // Where the picture box lies in the widget.
    QRectF boxRect() const;

    QSize sizeHint() const override { return {240, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double boxAspect() const;

    QImage picture_;
    fx::Motion motion_;
    double aspect_ = 0;
    int durationMs_ = 5000;
    QTimer* timer_;
    QElapsedTimer clock_;
    double shown_ = 0;
};

} // namespace velmix
