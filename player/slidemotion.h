#pragma once
// A moving slide on show: its layered drawing (render/movingslide.h) and the clock of its
// motion, which starts when the change into the slide begins and runs through the slide's time
// and the change out of it (effects/motionclock.h).
#include "render/movingslide.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>

namespace velmix {

class SlideMotion {
public:
    // `slideMs`: the slide's time until the change out begins (a waiting slide counts
    // fx::waitingSlideMs); `changeOutMs`: the change out's length (0 for a cut). The clock
    // starts now.
    SlideMotion(const render::SlideArea& area, const render::SlideDescription& slide,
                const render::SlidePicture& picture, double slideMs, double changeOutMs);

    // The motion's time fraction now, 0..1.
    double time() const;
    render::MovingSlide& slide() { return slide_; }

    // Draws the whole slide area as it is now into `image` (a capture of the window the area is
    // part of) with the area's corner at `origin` (the image's logical coordinates).
    void drawInto(QImage& image, QPoint origin);

private:
    render::MovingSlide slide_;
    QElapsedTimer clock_;
    double slideMs_, changeOutMs_;
    QImage scratch_;
};

} // namespace velmix
