/*
 * Turns a moving slide into layers that are painted once and then composed for each frame.
 * MovingPicture converts the decoded picture to 32-bit pixels and builds its pyramid.
 * MovingSlide's constructor paints the background layer into background_ and the caption into
 * caption_. It also records in layers_ non-owning views of both, plus the picture's box and clip.
 * Each render call then takes the motion's rectangle at time t and composes the picture from the
 * pyramid over those views. The views point into background_ and caption_, so those images must
 * outlive layers_.
 */
#include "render/movingslide.h"

#include "render/slidepainter.h"
#include "store/slidetiming.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace velmix::render {

namespace {

// The stride is in 32-bit pixels (bytesPerLine / 4). A null image gives an empty view. The view
// does not own the pixels, so the image must outlive it.
fx::PixelsView viewOf(const QImage& image) {
    if (image.isNull())
        return {};
    return {reinterpret_cast<const uint32_t*>(image.constBits()), image.bytesPerLine() / 4,
            image.width(), image.height()};
}

// The pixel core reads 32-bit pixels: opaque ones as they are, others premultiplied.
QImage thirtyTwoBit(const QImage& image) {
    // A picture without alpha becomes RGB32 and one with alpha becomes premultiplied ARGB32. An
    // image already in the chosen format is returned without converting.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

} // namespace

std::optional<fx::Motion> loadSlideMotion(const ProjectStore& store, const QByteArray& section) {
    return slideMotion(store, section);
}

// For example, own 4000x3000 placed at 1000x750, with a narrowed end rectangle of width and height
// 0.5, gives scale = 1000 / (0.5 * 4000) = 0.5, so the picture is decoded at 2000x1500.
QSize movingDecodeSize(QSize own, QSize placed, const fx::Motion& motion) {
    if (own.isEmpty() || placed.isEmpty())
        return own;
    // The drawn scale of the picture is largest where the shown rectangle is smallest, which is
    // at one end (sizes change linearly between them); narrowing to the box only shrinks it.
    double scale = 0.0;
    for (const fx::RelativeRect& r : {motion.start, motion.end}) {
        const fx::RelativeRect n =
            fx::narrowedToAspect(r, own.width(), own.height(), placed.width(), placed.height());
        scale = std::max({scale, placed.width() / (n.width * own.width()),
                          placed.height() / (n.height * own.height())});
    }
    // A scale of 1 or more keeps the picture at its own size. So does an infinite one from a
    // zero-width rectangle.
    if (!(scale < 1.0))
        return own;
    // Rounding up keeps the decoded pixels at least the drawn size. The clamp keeps each side
    // between 1 and the picture's own size.
    return QSize(std::clamp(int(std::ceil(own.width() * scale)), 1, own.width()),
                 std::clamp(int(std::ceil(own.height() * scale)), 1, own.height()));
}

MovingPicture::MovingPicture(const QImage& image, const fx::Motion& motion)
    : image_(thirtyTwoBit(image)), motion_(motion) {
    // The pyramid is built from the converted image_, not from the argument, so its views stay
    // valid as long as this object lives.
    pyramid_.build(viewOf(image_));
}

MovingSlide::MovingSlide(const SlideArea& area, const SlideDescription& slide,
                         const SlidePicture& picture, QImage recycled)
    : picture_(picture.moving) {
    // The buffer gets at least 1x1 pixels even for an empty area.
    const QSize size = area.outer.expandedTo(QSize(1, 1));
    // The buffer is recycled only when it matches exactly. The black fill below clears the earlier
    // slide's pixels in either case.
    if (recycled.size() == size && recycled.format() == QImage::Format_RGB32 &&
        recycled.devicePixelRatio() == 1.0)
        background_ = std::move(recycled);
    else
        background_ = QImage(size, QImage::Format_RGB32);
    background_.fill(Qt::black);
    QPainter p(&background_);
    if (!picture_) {
        // Still: the whole slide once, as every other still slide is drawn.
        paintSlideArea(p, area, slide, picture);
        p.end();
        layers_.background = viewOf(background_);
        return;
    }
    if (area.border > 0)
        paintSunkenBorder(p, area.outer);
    const QSize inner = area.inner();
    const QRect innerRect(QPoint(area.border, area.border), inner);
    if (!inner.isEmpty()) {
        p.translate(area.border, area.border);
        p.setClipRect(QRect(QPoint(0, 0), inner));
        paintBackground(p, inner, slide.background);
    }
    p.end();
    layers_.background = viewOf(background_);

    // The layout uses picture.size when it is valid, because the decoded image may be smaller than
    // the picture's own size.
    const QSize natural = picture.size.isValid() ? picture.size : picture_->image().size();
    const QRect box = pictureRect(slide.image, natural).translated(area.border, area.border);
    const QRect clip = slide.image.bounds.translated(area.border, area.border) & innerRect;
    if (!box.isEmpty() && !clip.isEmpty()) {
        // QRect's right() and bottom() are inclusive, while the layers take exclusive edges. For
        // example, a clip starting at x 10 with width 100 has right() 109 and passes 110.
        layers_.placePicture(box.x(), box.y(), box.width(), box.height(), clip.left(), clip.top(),
                             clip.right() + 1, clip.bottom() + 1);
        layers_.pictureAlpha = picture_->hasAlpha();
    }

    const Caption& c = slide.caption;
    const QRect captionRect = c.bounds.translated(area.border, area.border) & innerRect;
    if (c.visible && !captionRect.isEmpty()) {
        caption_ = QImage(captionRect.size(), QImage::Format_ARGB32_Premultiplied);
        caption_.fill(Qt::transparent);
        QPainter cp(&caption_);
        // This shifts the caption's slide coordinates so that captionRect's top-left lands at (0,
        // 0) in caption_.
        cp.translate(-captionRect.topLeft() + QPoint(area.border, area.border));
        paintCaption(cp, c);
        cp.end();
        layers_.caption = viewOf(caption_);
        layers_.captionX = captionRect.x();
        layers_.captionY = captionRect.y();
    }
}

QImage MovingSlide::takeBackground() {
    // The layers are cleared before the buffer moves out, so that no view is left pointing into
    // it.
    layers_ = fx::SlideLayers();
    picture_.reset();
    return std::move(background_);
}

QRect MovingSlide::pictureBox() const {
    return QRect(layers_.boxX, layers_.boxY, layers_.boxWidth, layers_.boxHeight);
}

QRect MovingSlide::pictureClip() const {
    return QRect(QPoint(layers_.clipLeft, layers_.clipTop),
                 QPoint(layers_.clipRight - 1, layers_.clipBottom - 1)) &
           pictureBox() & background_.rect();
}

void MovingSlide::render(double t, QImage& out) {
    // A matching out is reused, so each frame writes into the same buffer.
    if (out.size() != background_.size() || out.format() != QImage::Format_RGB32)
        out = QImage(background_.size(), QImage::Format_RGB32);
    renderInto(t, reinterpret_cast<uint32_t*>(out.bits()), out.bytesPerLine() / 4);
}

void MovingSlide::renderInto(double t, uint32_t* pixels, ptrdiff_t stride) {
    renderRows(t, 0, background_.height(), pixels, stride);
}

// pixels holds row top, so row y goes to (y - top) * stride. A still slide only copies rows,
// clamped to the area.
void MovingSlide::renderRows(double t, int top, int bottom, uint32_t* pixels, ptrdiff_t stride) {
    if (!picture_) {
        for (int y = std::max(top, 0); y < std::min(bottom, background_.height()); ++y)
            fx::copyPixels(pixels + (y - top) * stride, layers_.background.row(y),
                           background_.width());
        return;
    }
    fx::composeSlideRows(layers_, picture_->pyramid(), fx::motionRectAt(picture_->motion(), t), top,
                         bottom, pixels, stride, drawer_);
}

void MovingSlide::renderRegion(double t, const QRect& region, QImage& out) {
    const QRect r = region & background_.rect();
    if (r.isEmpty()) {
        out = QImage();
        return;
    }
    // The region is first clipped to the area; an empty result leaves out null. The background is
    // then copied, and the picture is drawn over it, without the caption.
    if (out.size() != r.size() || out.format() != QImage::Format_RGB32)
        out = QImage(r.size(), QImage::Format_RGB32);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(out.bits());
    const ptrdiff_t stride = out.bytesPerLine() / 4;
    for (int y = 0; y < r.height(); ++y)
        fx::copyPixels(pixels + y * stride, layers_.background.row(r.y() + y) + r.x(), r.width());
    if (!picture_)
        return;
    const fx::PictureTarget target =
        fx::pictureTargetIn(layers_, r.x(), r.y(), r.width(), r.height(), pixels, stride);
    drawer_.draw(picture_->pyramid(), fx::motionRectAt(picture_->motion(), t), target);
}

} // namespace velmix::render
