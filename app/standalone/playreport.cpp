/*
 * Writes one line for each slide the player shows by hooking its slideShown signal. The line names
 * the slide's section, then gives either the reason there is no picture or the picture's own size
 * with the colour the window actually painted at the centre of the picture box.
 */
#include "playreport.h"

#include "player/playerwindow.h"
#include "player/slidepanel.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

namespace velmix {

namespace {

QByteArray describeShownSlide(PlayerWindow& player, int index) {
    // value(index) gives an empty section name for an index outside the list instead of failing.
    const QByteArray section = player.slides().value(index);
    const render::SlidePicture& picture = player.findChild<SlidePanel*>("pnlSlide")->picture();
    if (picture.isNull()) {
        const QString why =
            player.pictureError().isEmpty() ? QStringLiteral("none") : player.pictureError();
        return "shown " + section + ": no picture (" + why.toUtf8() + ")\n";
    }
    // What the window draws there now, picture and caption and all.
    const QWidget* box = player.findChild<SlidePanel*>("pnlSlide")->pictureView();
    const QPoint middle = box->mapTo(&player, box->rect().center());
    // mapTo turns the box centre into window coordinates because grab takes a rectangle of the
    // window itself; a 1x1 grab reads just that one pixel.
    const QColor drawn = player.grab(QRect(middle, QSize(1, 1))).toImage().pixelColor(0, 0);
    return "shown " + section + ": picture " + QByteArray::number(picture.size.width()) + 'x' +
           QByteArray::number(picture.size.height()) + ", middle " + drawn.name().toLatin1() + '\n';
}

} // namespace

void reportShownSlides(PlayerWindow& player, FILE* out) {
    QObject::connect(&player, &PlayerWindow::slideShown, &player, [&player, out](int index) {
        const QByteArray line = describeShownSlide(player, index);
        fwrite(line.constData(), 1, size_t(line.size()), out);
        // Flushing after each line lets a reading script see it while the show is still playing.
        fflush(out);
    });
}

} // namespace velmix
