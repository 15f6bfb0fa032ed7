#pragma once
// Drawing a slide with QPainter (on a QImage, a widget or a printer alike); no widgets involved.
#include "render/slide.h"

#include <QFont>
#include <QPainter>
#include <QRect>

namespace velmix::render {

// Draws the slide into `area`, the painter's origin being the area's outer top-left corner: the
// sunken border (when area.border > 0), the background over the inner rectangle, the picture in
// its box (clipped to the box) and the caption over it. Leaves the painter's state as it was.
void paintSlideArea(QPainter& painter, const SlideArea& area, const SlideDescription& slide,
                    const SlidePicture& picture);

// The single layers, each in the inner coordinates of the slide area (origin at the inner
// corner), for callers that draw selection handles or other layers in between.
void paintBackground(QPainter& painter, QSize innerSize, const SlideBackground& background);
void paintPicture(QPainter& painter, const PictureBox& box, const SlidePicture& picture);
void paintCaption(QPainter& painter, const Caption& caption);
// The player's one-pixel sunken frame around an area of size `outer`.
void paintSunkenBorder(QPainter& painter, QSize outer);

// The rectangle the picture is drawn in (slide-area inner coordinates), null when nothing is
// drawn (no picture, or a box without area).
QRect pictureRect(const PictureBox& box, QSize pictureSize);

// Pixel size of `text` drawn as one line in `font`, as the caption reader measures it: the
// width of the whole text and the font's line height (without the +3).
QSize measureCaptionText(const QString& text, const FontSpec& font);

// Draws the player window's whole client area into an image: the slide area and, when shown,
// the navigation bar's strip (a plain button-face panel; the player paints its own buttons).
QImage renderPlayerClient(QSize clientSize, bool navBarShown, const SlideDescription& slide,
                          const SlidePicture& picture, PlayerFrame frame = PlayerFrame::Sunken);
// Draws the editor canvas (the show size, no border) into an image.
QImage renderCanvas(QSize showSize, const SlideDescription& slide, const SlidePicture& picture);

} // namespace velmix::render
