#pragma once
// The description of one drawn slide and the readers that fill it from a slide's section.
//
// A `SlideDescription` is the state of a slide area (the editor's canvas or the player's window):
// background, picture box and caption. The readers update it in place, exactly like setting the
// properties of the area's controls: in particular loadSlideBackground leaves the background
// picture alone for a "bdUp" slide, so an editor that keeps one description across slides keeps
// the last background picture, as its background dialog expects.
//
// Typical use (player):
//     SlideArea area = SlideArea::player(clientSize, navBarShown);
//     SlideDescription d;                 // kept while the window lives
//     loadSlideCaption(store, s, d.caption);
//     loadPictureBox(store, s, area, d.image);
//     loadSlideBackground(store, s, d.background);
//     SlidePicture pic = loadSlidePicture(store, s, d.image, programDirOrEmpty);   // may throw
//     paintSlideArea(painter, area, d, pic);   // slidepainter.h
#include "store/fontspec.h"
#include "store/projectstore.h"

#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace velmix::render {

// The eleven kinds of background, in the order of their stored values; `Unknown` stands for a
// stored name that is none of them and is drawn as the flat fill of "ColorStart".
enum class BackgroundEffect {
    Flat,
    StretchImage,
    TileImage,
    Up,
    Down,
    Left,
    Right,
    HorzIn,
    HorzOut,
    VertIn,
    VertOut,
    Unknown
};

// The four caption styles; `Unknown` (a name that is none of them) draws like Normal3d.
enum class CaptionStyle { Normal, Recessed, Raised, Shadowed, Unknown };

// Name matching ignores letter case ("RAISED3D" selects Raised3d).
BackgroundEffect backgroundEffectFromName(const QByteArray& name);
CaptionStyle captionStyleFromName(const QByteArray& name);
const char* backgroundEffectName(BackgroundEffect effect); // "bdUp"; "" for Unknown

// The picture a slide area starts with: 50 x 50 white with a one-pixel black frame.
QImage defaultBackgroundPicture();

struct SlideBackground {
    int32_t colorStart = 16777215; // Windows colour encoding
    int32_t colorEnd = 16777215;
    BackgroundEffect effect = BackgroundEffect::Up;
    // The picture for bdStretchImage / bdTileImage; null when the stored bitmap was absent or
    // could not be decoded (drawn as the flat fill). A fresh area holds the default picture,
    // which the editor's background dialog offers until a slide with a picture is shown.
    QImage picture = defaultBackgroundPicture();
    // Set when the stored "BackgroundBitmap" was present but is not a readable bitmap.
    QString pictureError;
};

struct PictureBox {
    // Bounds in the slide area's inner coordinates. Width or height may be zero or negative
    // (margins over half the area, absent absolute bounds): then no picture is drawn.
    QRect bounds{8, 8, 105, 105};
    bool center = true;
    bool proportional = true;
    bool stretch = true;
    bool hasArea() const { return bounds.width() > 0 && bounds.height() > 0; }
};

struct Caption {
    QString text;
    bool visible = true;
    // May have zero or negative size (nothing drawn); -1 stored sizes are measured by the reader.
    QRect bounds{8, 8, 0, 0};
    FontSpec font;
    CaptionStyle style = CaptionStyle::Normal;
    bool transparent = true;
    int32_t color = kColorBtnFace; // fill of an opaque caption, Windows colour encoding
};

struct SlideDescription {
    SlideBackground background;
    PictureBox image;
    Caption caption;
};

// The rectangle a slide is drawn in.
//  - outer: the size relative placement is computed from;
//  - border: width of the sunken frame inside `outer` (0 on the canvas, 1 in the player); the
//    background fills inside it and every stored coordinate counts from its inside corner.
// The player's one-pixel sunken frame around the slide: drawn in a window; full screen (and in a
// video of the show) the slide fills the whole area, edge pixels included.
enum class PlayerFrame { Sunken, None };

struct SlideArea {
    QSize outer;
    int border = 0;

    QSize inner() const { return {outer.width() - 2 * border, outer.height() - 2 * border}; }

    // The editor's canvas: exactly the show size, no border.
    static SlideArea canvas(QSize showSize);
    // The player window: its client area less the 38-pixel navigation bar when shown, with a
    // one-pixel sunken border unless `frame` is None.
    static SlideArea player(QSize clientSize, bool navBarShown,
                            PlayerFrame frame = PlayerFrame::Sunken);
};

inline constexpr int kNavBarHeight = 38;
inline constexpr int kPlayerBorder = 1;

// The show size from Global/"Width" and "Height"; a width of -1 means `screenSize` for both.
QSize showSize(const ProjectStore& store, QSize screenSize);

// The readers. `section` is the slide's section name (its picture's full path).
void loadSlideBackground(const ProjectStore& store, const QByteArray& section, SlideBackground& bg);
void loadPictureBox(const ProjectStore& store, const QByteArray& section, const SlideArea& area,
                    PictureBox& box);
// Measures a -1 width or height in the caption font at 96 dpi (fonts need a QGuiApplication).
void loadSlideCaption(const ProjectStore& store, const QByteArray& section, Caption& caption);

// All three at once, for callers without state to keep.
SlideDescription loadSlide(const ProjectStore& store, const QByteArray& section,
                           const SlideArea& area);

// A decoded slide picture. `size` is the picture's own (upright) size, which the placement rule
// uses; `image` may have been decoded smaller than that (at the size it will be drawn) and is
// scaled into the placed rectangle when painted. A null image draws nothing.
class MovingPicture;

struct SlidePicture {
    QImage image;
    QSize size;
    // Set for a slide with a motion of its own: the picture, decoded large enough for its most
    // zoomed-in part, with its halvings (render/movingslide.h). `image` is the same pixels.
    std::shared_ptr<const MovingPicture> moving = nullptr;
    bool isNull() const { return image.isNull(); }
};

// The player's loading of a slide's picture. With `programDir` empty (preview) the picture file
// named by the section is decoded, the decoder chosen by its extension. With `programDir` set
// (standalone show) the bytes come from the slide's "ImageData", or else from the file of the
// slide's file name in `programDir`; the format is recognised from the bytes. The picture is
// decoded at no more than the size `box` will draw it at (never larger than its own size).
// Throws velmix::Error: "Image data not found" when a standalone slide has neither, or a
// decoding error naming the file.
SlidePicture loadSlidePicture(const ProjectStore& store, const QByteArray& section,
                              const PictureBox& box, const QString& programDir = QString());

// The box as the decoder sees it where each of its pixels covers `scale` device pixels (a zoomed
// canvas, a high-density screen): a picture decoded for it stays sharp there. A scale of 1 or
// less gives the box itself.
PictureBox decodingBox(const PictureBox& box, double scale);

} // namespace velmix::render
