#pragma once
// The translucent picture that follows the mouse while entries of the strip are dragged to a new
// place: up to three of their thumbnails fanned out, and how many entries move when more than one.
#include <QImage>
#include <QList>
#include <QPixmap>

namespace velmix::strip {

// `thumbnails` of the dragged entries, first dragged first (null for one not made yet); `count`
// the number dragged; `ratio` the screen's device pixel ratio, so the picture is sharp there.
QPixmap dragPicture(const QList<QImage>& thumbnails, int count, qreal ratio);

// How opaque the picture is drawn.
inline constexpr qreal kDragPictureOpacity = 0.6;

} // namespace velmix::strip
