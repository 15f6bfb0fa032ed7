#pragma once
// A moving slide on show: its layered drawing (render/movingslide.h) and when its motion began.
// The motion runs from the start of the change into the slide through the slide's time and the
// change out of it (effects/motionclock.h), counted on the show's clock (effects/showclock.h),
// which stands still while the show is paused.
#include "render/movingslide.h"

#include <QImage>
#include <QPoint>

namespace velmix {

class SlideMotion {
public:
    // `slideMs`: the slide's time until the change out begins (a waiting slide counts
    // fx::waitingSlideMs); `changeOutMs`: the change out's length (0 for a cut); `startMs`: the
    // show's time at which the change into the slide began; `recycled`: a buffer of an earlier
    // slide for its layers (render::MovingSlide).
    SlideMotion(const render::SlideArea& area, const render::SlideDescription& slide,
                const render::SlidePicture& picture, double slideMs, double changeOutMs,
                double startMs, QImage recycled = QImage());

    // The motion's time fraction at the show's time `nowMs`, 0..1.
    double time(double nowMs) const;
    render::MovingSlide& slide() { return slide_; }

    // Draws the whole slide area as it is at the show's time `nowMs` into `image` (a capture of
    // the window the area is part of) with the area's corner at `origin` (the image's logical
    // coordinates).
    void drawInto(QImage& image, QPoint origin, double nowMs);

private:
    render::MovingSlide slide_;
    double slideMs_, changeOutMs_, startMs_;
    QImage scratch_;
};

} // namespace velmix
