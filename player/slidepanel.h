#pragma once
// The player's slide area (pnlSlide): the background inside a sunken one-pixel frame, with the
// picture box (iView) and the caption label (lblCaption) as child widgets above it, so the
// caption is always drawn over the picture. Drawing follows the shared slide rules of render/.
#include "render/slide.h"

#include <QWidget>

namespace velmix {

class SlidePanel : public QWidget {
    Q_OBJECT
public:
    explicit SlidePanel(QWidget* parent = nullptr);

    // Sets what the area shows; the children are placed from the inside of the frame.
    void setSlide(const render::SlideDescription& slide, const render::SlidePicture& picture);
    // An area with nothing on it but its background (a show without slides).
    void clearSlide();
    // A moving picture's frame for the whole picture view (the background under the picture
    // included), shown in place of the still picture until the next slide; null for none.
    // Swapped in: `frame` gets the frame shown before, a buffer to draw the next one into.
    void setMovingFrame(QImage& frame);
    const QImage& movingFrame() const { return movingFrame_; }

    // The sunken frame of a window, or none (full screen).
    void setFrame(render::PlayerFrame frame);
    render::SlideArea area() const;
    const render::SlideDescription& slide() const { return slide_; }
    const render::SlidePicture& picture() const { return picture_; }

    QWidget* pictureView() const { return pictureView_; }
    QWidget* captionLabel() const { return captionLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeChildren();

    render::SlideDescription slide_;
    render::SlidePicture picture_;
    QImage movingFrame_;
    render::PlayerFrame frame_ = render::PlayerFrame::Sunken;
    QWidget* pictureView_;
    QWidget* captionLabel_;
};

} // namespace velmix
