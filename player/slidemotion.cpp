/*
 * Draws a moving slide at a moment of the show's clock. The time since the change into the slide
 * began is turned into a 0..1 fraction by fx::motionTimeAt, and the layered slide is rendered at
 * that fraction, either straight into the target image's pixels or through a scratch image that is
 * then painted in.
 */
#include "player/slidemotion.h"

#include "effects/motionclock.h"

#include <QPainter>

namespace velmix {

SlideMotion::SlideMotion(const render::SlideArea& area, const render::SlideDescription& slide,
                         const render::SlidePicture& picture, double slideMs, double changeOutMs,
                         double startMs, QImage recycled)
    : slide_(area, slide, picture, std::move(recycled)), slideMs_(slideMs),
      changeOutMs_(changeOutMs), startMs_(startMs) {
}

double SlideMotion::time(double nowMs) const {
    return fx::motionTimeAt(nowMs - startMs_, slideMs_, changeOutMs_);
}

void SlideMotion::drawInto(QImage& image, QPoint origin, double nowMs) {
    const QRect area(origin, slide_.size());
    // Writing directly needs one 32-bit word per pixel, and no device scaling, so that logical and
    // pixel coordinates agree. The whole area must also lie inside the image, so the pointer
    // arithmetic stays within the buffer.
    const bool direct =
        image.devicePixelRatio() == 1.0 && image.depth() == 32 && image.rect().contains(area);
    if (direct) {
        // Composed straight into the capture: no copy of a whole frame.
        const ptrdiff_t stride = image.bytesPerLine() / 4;
        uint32_t* corner =
            reinterpret_cast<uint32_t*>(image.bits()) + origin.y() * stride + origin.x();
        slide_.renderInto(time(nowMs), corner, stride);
        return;
    }
    slide_.render(time(nowMs), scratch_);
    QPainter painter(&image);
    painter.drawImage(area, scratch_);
}

} // namespace velmix
