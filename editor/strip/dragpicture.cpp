#include "editor/strip/dragpicture.h"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace velmix::strip {

namespace {

constexpr int kSide = 64;   // each thumbnail's box, in screen pixels
constexpr int kFanStep = 8; // the offset of each thumbnail behind the first
constexpr int kMostShown = 3;

} // namespace

QPixmap dragPicture(const QList<QImage>& thumbnails, int count, qreal ratio) {
    const int shown = std::clamp(int(thumbnails.size()), 1, kMostShown);
    const int side = kSide + (shown - 1) * kFanStep;
    QPixmap picture(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The last shown first, so the first dragged lies on top.
    for (int i = shown - 1; i >= 0; --i) {
        const QRect box(i * kFanStep, i * kFanStep, kSide, kSide);
        const QImage thumb = thumbnails.value(i);
        QRect r = box;
        if (!thumb.isNull()) {
            const QSize size =
                thumb.deviceIndependentSize().toSize().scaled(box.size(), Qt::KeepAspectRatio);
            r = QRect(QPoint(0, 0), size);
            r.moveCenter(box.center());
            p.drawImage(r, thumb);
        } else {
            p.fillRect(r, Qt::white);
        }
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (count > 1) {
        // A badge with the number of entries that move.
        const QString text = QString::number(count);
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        const QRect badge(0, 0, std::max(18, p.fontMetrics().horizontalAdvance(text) + 8), 18);
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(badge, 9, 9);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
    return picture;
}

} // namespace velmix::strip
