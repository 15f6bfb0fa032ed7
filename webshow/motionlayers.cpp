/*
 * Splits a slide with a moving picture into layers for the web show: an opaque background drawn
 * without the caption, the caption alone cut to its drawn area, and the moving picture with its
 * box and clip. packSlide encodes these layers, or a single flat frame when there are none.
 * layersJson describes where each layer goes, and stackedAlpha turns an image with transparency
 * into an opaque one of twice the height.
 */
#include "webshow/motionlayers.h"

#include "render/movingslide.h"
#include "render/slide.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "webshow/webexport.h"

#include <QJsonArray>
#include <QPainter>

namespace velmix::web {

namespace {

// The caption alone over nothing, cut to the part it drew.
QImage captionLayer(QSize showSize, const render::Caption& caption, QPoint* at) {
    QImage layer(showSize, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setClipRect(QRect(QPoint(0, 0), showSize));
        render::paintCaption(p, caption);
    }
    QRect drawn;
    // Every pixel with any alpha widens the rectangle, giving the bounding box of what the caption
    // drew; when nothing was drawn, the result is a null image.
    for (int y = 0; y < layer.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (row[x] >> 24)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    *at = drawn.topLeft();
    return drawn.isEmpty() ? QImage() : layer.copy(drawn);
}

QJsonArray numbers(std::initializer_list<int> values) {
    QJsonArray a;
    for (int v : values)
        a << v;
    return a;
}

} // namespace

MovingSlideLayers drawMovingSlideLayers(const ProjectStore& store, const QByteArray& section,
                                        QSize showSize) {
    // As the full-screen player lays a slide out: no frame, so area and show coordinates agree.
    const render::SlideArea area =
        render::SlideArea::player(showSize, false, render::PlayerFrame::None);
    render::SlideDescription slide = render::loadSlide(store, section, area);
    MovingSlideLayers layers;
    // The caption is copied before it is hidden, so the background is drawn without it and the
    // caption is drawn as its own layer.
    const render::Caption caption = slide.caption;
    slide.caption.visible = false;
    layers.background =
        render::renderPlayerClient(showSize, false, slide, {}, render::PlayerFrame::None)
            .convertToFormat(QImage::Format_RGB32);
    layers.caption = captionLayer(showSize, caption, &layers.captionAt);

    // The picture as the players decode a moving one (render/movingslide.h): large enough for
    // the motion's most zoomed-in moment, so the pages build the same pyramid from it.
    const render::SlidePicture picture = render::loadSlidePicture(store, section, slide.image);
    if (!picture.moving)
        return layers;
    layers.box = render::pictureRect(slide.image, picture.size);
    // The clip is the part of the box that lies inside both the slide's picture bounds and the
    // show.
    layers.clip = layers.box & slide.image.bounds & QRect(QPoint(0, 0), showSize);
    // The picture layer stays null when box or clip is empty, and movingLayersOf then returns
    // nothing.
    if (!layers.box.isEmpty() && !layers.clip.isEmpty())
        layers.picture = picture.moving->image();
    return layers;
}

std::optional<MovingSlideLayers> movingLayersOf(const ProjectStore& store,
                                                const QByteArray& section, QSize showSize,
                                                const std::optional<fx::Motion>& motion) {
    if (!motion)
        return std::nullopt;
    // Any Error while loading or drawing gives no layers instead of propagating.
    try {
        MovingSlideLayers layers = drawMovingSlideLayers(store, section, showSize);
        if (layers.picture.isNull())
            return std::nullopt;
        return layers;
    } catch (const Error&) {
        return std::nullopt;
    }
}

QJsonObject layersJson(const MovingSlideLayers& l) {
    // The box is written as x, y, width, height; the clip as left, top and exclusive right and
    // bottom: a clip at x 10 that is 100 wide has right() 109 and is written as 110.
    QJsonObject o{
        {QStringLiteral("box"), numbers({l.box.x(), l.box.y(), l.box.width(), l.box.height()})},
        {QStringLiteral("clip"),
         numbers({l.clip.left(), l.clip.top(), l.clip.right() + 1, l.clip.bottom() + 1})}};
    if (!l.picture.isNull())
        o[QStringLiteral("picture")] = numbers({l.picture.width(), l.picture.height()});
    if (!l.caption.isNull())
        o[QStringLiteral("caption")] =
            numbers({l.captionAt.x(), l.captionAt.y(), l.caption.width(), l.caption.height()});
    if (l.picture.hasAlphaChannel())
        o[QStringLiteral("pictureAlpha")] = true;
    return o;
}

PackedSlide packSlide(const QImage& flat, const MovingSlideLayers* moving, bool lossless) {
    PackedSlide packed;
    if (!moving) {
        packed.frame = encodeSlidePicture(flat, lossless);
        return packed;
    }
    packed.frame = encodeSlidePicture(moving->background, lossless);
    // A picture with transparency is stacked and encoded lossless whatever the flag says; an
    // opaque one follows the flag.
    if (!moving->picture.isNull())
        packed.picture = moving->picture.hasAlphaChannel()
                             ? encodeSlidePicture(stackedAlpha(moving->picture), true)
                             : encodeSlidePicture(moving->picture, lossless);
    if (!moving->caption.isNull())
        packed.caption = encodeSlidePicture(stackedAlpha(moving->caption), true);
    packed.layers = layersJson(*moving);
    return packed;
}

QImage stackedAlpha(const QImage& premultiplied) {
    const QImage in = premultiplied.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(in.width(), in.height() * 2, QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(in.constScanLine(y));
        uint32_t* colour = reinterpret_cast<uint32_t*>(out.scanLine(y));
        uint32_t* alpha = reinterpret_cast<uint32_t*>(out.scanLine(in.height() + y));
        for (int x = 0; x < in.width(); ++x) {
            const uint32_t a = row[x] >> 24;
            // The top half keeps the premultiplied colour made opaque, and the bottom half holds
            // the alpha as grey, so a 2×3 image becomes 2×6.
            colour[x] = 0xff000000u | row[x];
            alpha[x] = 0xff000000u | a << 16 | a << 8 | a;
        }
    }
    return out;
}

} // namespace velmix::web
