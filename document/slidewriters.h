#pragma once
// The writers that store what the canvas shows of a slide back into the slide's section, each
// writing its keys in one fixed order. They are the counterparts of the readers in render/slide.h.
#include "render/slide.h"
#include "store/projectstore.h"

#include <cstdint>
#include <QByteArray>
#include <QRect>

namespace velmix {

// How the picture box is placed: the values the canvas's picture control carries besides its
// bounds. `type` is 0 (absolute) or 1 (by margins); a fresh control holds zeros until the image
// dialog sets them.
struct PicturePositioning {
    int32_t type = 0;
    int32_t leftMargin = 0;
    int32_t topMargin = 0;
    bool operator==(const PicturePositioning&) const = default;
};

// The stored positioning of a slide, with the defaults of an absent key (1, 30, 30).
PicturePositioning readPicturePositioning(const ProjectStore& store, const QByteArray& section);

// "CaptionString" (only with `withText`), "CaptionVisible", "CaptionTop", "CaptionLeft",
// "CaptionWidth", "CaptionHeight", "CaptionFont", "CaptionEffect", "CaptionTransparent",
// "CaptionColor".
void saveSlideCaption(ProjectStore& store, const QByteArray& section,
                      const render::Caption& caption, bool withText);

// "ColorStart", "ColorEnd", "BackgroundEffect" and, unless the effect is bdUp, "BackgroundBitmap"
// (the picture as a Windows bitmap file). A gradient leaves an earlier bitmap in place.
void saveSlideBackground(ProjectStore& store, const QByteArray& section,
                         const render::SlideBackground& background);
// The same with the picture already turned into its bitmap bytes (backgroundBitmap), so that a
// picture given to many slides is encoded once and its bytes are shared until one changes.
void saveSlideBackground(ProjectStore& store, const QByteArray& section,
                         const render::SlideBackground& background, const QByteArray& bitmap);

// "ImageWidth", "ImageHeight", "ImageTop", "ImageLeft", "ImageCenter", "ImageStretched",
// "ImageProportional", "ImagePositioning", "ImageLeftMargin", "ImageTopMargin".
void saveSlideImage(ProjectStore& store, const QByteArray& section, const render::PictureBox& box,
                    const PicturePositioning& positioning);

// What moving or sizing the picture on the canvas writes: "ImageWidth", "ImageHeight",
// "ImageTop", "ImageLeft", then "ImagePositioning" 0. The picture is placed absolutely from now on.
void saveMovedPicture(ProjectStore& store, const QByteArray& section, QRect bounds);

// A picture as the bytes of a Windows bitmap file; empty for a null picture.
QByteArray bitmapFileBytes(const QImage& picture);
// The "BackgroundBitmap" bytes of a background: its picture's bitmap file bytes, or nothing
// for bdUp, which stores none.
QByteArray backgroundBitmap(const render::SlideBackground& background);

} // namespace velmix
