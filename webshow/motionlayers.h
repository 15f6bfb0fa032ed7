#pragma once
// A moving slide as the web show and the Windows show program carry it: instead of one flat
// frame, its layers (the background without picture and caption, the picture at the level of
// its pyramid the motion needs, the caption with its alpha) and where the picture's box lies, so
// the page and the Windows player compose every frame with the shared pixel core
// (effects/slidelayers.h) at the motion's time.
#include "effects/motion.h"

#include <optional>
#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmix {
class ProjectStore;
} // namespace velmix

namespace velmix::web {

struct MovingSlideLayers {
    QImage background; // RGB32 at the show size
    // The picture as the players decode a moving one (render/movingslide.h): at least the size
    // the motion draws it at any moment, never above its own: RGB32, or premultiplied ARGB32
    // with alpha. Null when the slide has no picture to show.
    QImage picture;
    QImage caption; // premultiplied ARGB32, the caption's drawn part; null without a caption
    QPoint captionAt;
    QRect box;  // the picture's laid-out box in the show
    QRect clip; // the box's visible part (the box the user drew, within the slide)
};

// The layers of slide `section` (which has a motion) drawn at `showSize` as the full-screen
// player lays it out. Throws velmix::Error when the picture cannot be read.
MovingSlideLayers drawMovingSlideLayers(const ProjectStore& store, const QByteArray& section,
                                        QSize showSize);

// The layers when the slide moves; none when it does not, or when its picture cannot be read
// (it then travels as the flat frame, which shows it as the player does).
std::optional<MovingSlideLayers> movingLayersOf(const ProjectStore& store,
                                                const QByteArray& section, QSize showSize,
                                                const std::optional<fx::Motion>& motion);

// The geometry the players need besides the pictures: {"box":[x,y,w,h],"clip":[l,t,r,b],
// "picture":[w,h], "caption":[x,y,w,h] (only with a caption), "pictureAlpha":true (only then)}.
QJsonObject layersJson(const MovingSlideLayers& layers);

// A slide as the show carries it, encoded: one flat frame, or for a moving slide its background
// with its picture and caption layers beside it.
struct PackedSlide {
    QByteArray frame;   // the flat frame, or the moving slide's background
    QByteArray picture; // moving slides: the picture's level (stacked alpha when it has alpha)
    QByteArray caption; // moving slides with a caption: stacked alpha, PNG
    QJsonObject layers; // moving slides: layersJson
    bool isMoving() const { return !layers.isEmpty(); }
};

// Encodes a slide: `flat` alone, or `moving`'s layers when given (pictures as encodeSlidePicture
// writes them; alpha layers always as exact PNG). Runs on any thread. Throws velmix::Error.
PackedSlide packSlide(const QImage& flat, const MovingSlideLayers* moving, bool lossless);

// A picture with alpha stored without alpha, so that every decoder gives back the exact bytes:
// the premultiplied colours on top and the alpha as grey below, in one opaque picture of twice
// the height.
QImage stackedAlpha(const QImage& premultiplied);

} // namespace velmix::web
