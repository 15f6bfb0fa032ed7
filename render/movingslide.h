#pragma once
// A slide whose picture moves (pan and zoom), drawn in layers: the background layer (the area
// with its frame and fill, no picture), the picture through the pixel core at a level of detail
// at least the drawn size, and the caption layer kept with its alpha above it. The layers are
// drawn once with QPainter by the shared slide rules; each frame is then only composed
// (effects/slidelayers.h), so a 1080p frame costs a few milliseconds.
#include "effects/motion.h"
#include "effects/slidelayers.h"
#include "render/slide.h"

#include <memory>
#include <optional>
#include <QImage>
#include <QRect>

namespace velmix::render {

// The slide's stored motion, or none when it has none or its record cannot be read.
std::optional<fx::Motion> loadSlideMotion(const ProjectStore& store, const QByteArray& section);

// The size a moving picture of size `own`, laid out at `placed`, is decoded at: enough for the
// motion's most zoomed-in rectangle to be drawn from pixels at least the drawn size, never more
// than its own size.
QSize movingDecodeSize(QSize own, QSize placed, const fx::Motion& motion);

// A decoded picture ready to move: 32-bit pixels and their halvings. Made where the picture is
// decoded (a worker thread in the player); read-only afterwards, so it can be shared.
class MovingPicture {
public:
    MovingPicture(const QImage& image, const fx::Motion& motion);
    MovingPicture(const MovingPicture&) = delete;
    MovingPicture& operator=(const MovingPicture&) = delete;

    const QImage& image() const { return image_; } // RGB32 or premultiplied ARGB32
    const fx::PicturePyramid& pyramid() const { return pyramid_; }
    const fx::Motion& motion() const { return motion_; }
    bool hasAlpha() const { return image_.hasAlphaChannel(); }

private:
    QImage image_;
    fx::PicturePyramid pyramid_;
    fx::Motion motion_;
};

class MovingSlide {
public:
    // The slide as paintSlideArea would draw it in `area`, with `picture.moving` giving the
    // motion (a slide without one is drawn still: every frame alike). `recycled`: an earlier
    // slide's buffer (takeBackground), painted over when it has the area's size, so that no
    // fresh memory is touched as a change begins.
    MovingSlide(const SlideArea& area, const SlideDescription& slide, const SlidePicture& picture,
                QImage recycled = QImage());
    MovingSlide(const MovingSlide&) = delete;
    MovingSlide& operator=(const MovingSlide&) = delete;

    bool moves() const { return picture_ != nullptr; }
    // Hands the background layer's buffer over for another slide; this one is not drawn again.
    QImage takeBackground();
    QSize size() const { return background_.size(); }
    // The picture's laid-out box and the part of it drawn (area coordinates), empty without one.
    QRect pictureBox() const;
    QRect pictureClip() const;

    // The whole area at the motion's time fraction `t` (0..1), into `out` (made RGB32 of the
    // area's size unless it already is).
    void render(double t, QImage& out);
    // The same into 32-bit pixels of the area's size, `stride` pixels a row: e.g. the part of a
    // captured window that the slide area covers.
    void renderInto(double t, uint32_t* pixels, ptrdiff_t stride);
    // Only the rows `top` to `bottom` (exclusive) of that, into `pixels` holding row `top`.
    void renderRows(double t, int top, int bottom, uint32_t* pixels, ptrdiff_t stride);
    // Only `region` of the area (area coordinates) without the caption: the background with the
    // picture over it, what the player's picture view shows under its caption label.
    void renderRegion(double t, const QRect& region, QImage& out);

private:
    QImage background_;
    QImage caption_;
    fx::SlideLayers layers_;
    std::shared_ptr<const MovingPicture> picture_;
    fx::MovingPictureDrawer drawer_;
};

} // namespace velmix::render
