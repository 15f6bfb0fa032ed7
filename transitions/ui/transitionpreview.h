#pragma once
// The editor's live preview: the effect running back and forth between two sample slides.
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace velmix {

class TransitionEffect;

class TransitionPreview : public QWidget {
    Q_OBJECT
public:
    explicit TransitionPreview(QWidget* parent = nullptr);

    // The effect to show (not owned); the preview starts over with it. Each change of the
    // preview is a run of the effect (start() is called), so the random effect varies.
    void setEffect(TransitionEffect* effect);
    // The frame painted last.
    const QImage& currentFrame() const { return frame_; }
    // The two sample slides at a size.
    static QImage sampleSlide(QSize size, int which);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();

    TransitionEffect* effect_ = nullptr;
    qint64 change_ = -1; // which change of the cycle is running
    QImage slides_[2];
    QImage frame_;
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace velmix
