/*
 * Paints a slide with QPainter in layers and renders whole images of it. paintSlideArea draws the
 * optional sunken border, moves the origin to the inner corner and clips to the inner rectangle,
 * then paints background, picture and caption in that order, so each later layer covers the
 * earlier ones. Gradient backgrounds are cut into one-pixel bands that fillBands merges into
 * single fills where neighbours share a colour. renderCanvas and renderPlayerClient prefill an
 * RGB32 image of at least 1×1 and paint the slide area into it.
 */
#include "render/slidepainter.h"

#include "render/captionlayout.h"
#include "render/fonts.h"
#include "render/placement.h"
#include "render/wincolor.h"

#include <cmath>
#include <cstdlib>
#include <QBrush>
#include <QFontMetricsF>

namespace velmix::render {

namespace {

// Shades of the caption's 3-D styles (white and grey) and the shadow's offset.
const QColor kLightShade(255, 255, 255);
const QColor kDarkShade(128, 128, 128);
constexpr int kShadowOffset = 5;

// Integer blend per channel from a (num 0) to b (num equal to den), alpha left opaque; a den of 0
// or less gives a. Example: red 0 to 255 with num 1 and den 2 gives 0 + 255 * 1 / 2 = 127, the
// division truncating.
QColor mix(const QColor& a, const QColor& b, int num, int den) {
    if (den <= 0)
        return a;
    auto ch = [&](int x, int y) { return x + (y - x) * num / den; };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

// Fills `length` bands across the area (rows when `rows`, else columns); `colorAt(i)` gives the
// colour of band i. Neighbouring bands of one colour are filled together.
template <typename ColorAt> void fillBands(QPainter& p, QSize size, bool rows, ColorAt colorAt) {
    const int length = rows ? size.height() : size.width();
    // Example with bands A A B B: at i 2 the A run fills bands 0 to 2 (reach 3), and at i 4 the B
    // run fills bands 2 to 3 (reach 2, no overhang past the end), covering that overhang; at i
    // equal to length the last run is flushed without calling colorAt.
    int runStart = 0;
    QColor runColor = colorAt(0);
    for (int i = 1; i <= length; ++i) {
        QColor c = i < length ? colorAt(i) : QColor();
        if (i < length && c == runColor)
            continue;
        // A run reaches one band into the next, which paints over it: under a painter that
        // scales by a fraction (the editor's zoom) neighbouring runs then leave no row unpainted.
        const int reach = i - runStart + (i < length ? 1 : 0);
        if (rows)
            p.fillRect(QRect(0, runStart, size.width(), reach), runColor);
        else
            p.fillRect(QRect(runStart, 0, reach, size.height()), runColor);
        runStart = i;
        runColor = c;
    }
}

// Even blend from `from` at band 0 to `to` at the last band.
void linearBands(QPainter& p, QSize size, bool rows, const QColor& from, const QColor& to) {
    const int last = (rows ? size.height() : size.width()) - 1;
    // last is the band count minus one, so band 0 gets `from` and the last band gets `to`; a
    // one-band area has last 0 and, through mix, gets `from`.
    fillBands(p, size, rows, [&](int i) { return mix(from, to, i, last); });
}

// `edge` at both edges, `centre` along the centre line.
void mirroredBands(QPainter& p, QSize size, bool rows, const QColor& edge, const QColor& centre) {
    const int last = (rows ? size.height() : size.width()) - 1;
    // Example with 5 bands (last 4): bands 0 and 4 give 0/4, the edge colour, and band 2 gives
    // 4/4, the centre; with 4 bands (last 3) bands 1 and 2 both give 2/3, so an even count never
    // reaches the centre colour exactly.
    fillBands(p, size, rows, [&](int i) {
        // Distance from the nearer edge, against the distance of the centre line from an edge,
        // both doubled to stay in whole numbers.
        return mix(edge, centre, last - std::abs(2 * i - last), last);
    });
}

} // namespace

void paintBackground(QPainter& p, QSize size, const SlideBackground& bg) {
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const QColor start = winColor(bg.colorStart);
    const QColor end = winColor(bg.colorEnd);
    const QRect all(QPoint(0, 0), size);
    switch (bg.effect) {
    // Up and Left put the start colour at row or column 0, Down and Right swap the colours; the In
    // effects put the start colour at the edges and the end colour along the centre, the Out
    // effects the reverse.
    case BackgroundEffect::Up:
        linearBands(p, size, true, start, end);
        return;
    case BackgroundEffect::Down:
        linearBands(p, size, true, end, start);
        return;
    case BackgroundEffect::Left:
        linearBands(p, size, false, start, end);
        return;
    case BackgroundEffect::Right:
        linearBands(p, size, false, end, start);
        return;
    case BackgroundEffect::HorzIn:
        mirroredBands(p, size, true, start, end);
        return;
    case BackgroundEffect::HorzOut:
        mirroredBands(p, size, true, end, start);
        return;
    case BackgroundEffect::VertIn:
        mirroredBands(p, size, false, start, end);
        return;
    case BackgroundEffect::VertOut:
        mirroredBands(p, size, false, end, start);
        return;
    case BackgroundEffect::StretchImage:
        // Without a picture the image effects fall through to the flat start colour at the end.
        if (!bg.picture.isNull()) {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(all, bg.picture);
            p.restore();
            return;
        }
        break;
    case BackgroundEffect::TileImage:
        if (!bg.picture.isNull()) {
            p.save();
            // Tiles line up with the inner corner whatever brush origin the caller had set.
            p.setBrushOrigin(0, 0);
            p.fillRect(all, QBrush(bg.picture));
            p.restore();
            return;
        }
        break;
    case BackgroundEffect::Flat:
    case BackgroundEffect::Unknown:
        break;
    }
    p.fillRect(all, start);
}

QRect pictureRect(const PictureBox& box, QSize pictureSize) {
    if (!box.hasArea() || pictureSize.isEmpty())
        return QRect();
    return placePicture(pictureSize, box.bounds.size(), box.center, box.proportional, box.stretch)
        .translated(box.bounds.topLeft());
}

void paintPicture(QPainter& p, const PictureBox& box, const SlidePicture& picture) {
    if (picture.image.isNull())
        return;
    // The stored natural size is preferred, as the image may have been decoded smaller; placement
    // uses that size and the decoded image is then scaled into the target.
    const QSize natural = picture.size.isValid() ? picture.size : picture.image.size();
    const QRect target = pictureRect(box, natural);
    if (target.isEmpty())
        return;
    p.save();
    p.setClipRect(box.bounds, Qt::IntersectClip);
    // An exact fit is drawn pixel for pixel; only a size mismatch needs smooth scaling.
    if (picture.image.size() == target.size()) {
        p.drawImage(target.topLeft(), picture.image);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture.image);
    }
    p.restore();
}

QSize measureCaptionText(const QString& text, const FontSpec& font) {
    const QFontMetricsF fm(toQFont(font));
    // Both measures are rounded up, so a 40.2-pixel advance gives 41.
    return QSize(int(std::ceil(fm.horizontalAdvance(text))), int(std::ceil(fm.height())));
}

void paintCaption(QPainter& p, const Caption& caption) {
    if (!caption.visible || caption.bounds.width() <= 0 || caption.bounds.height() <= 0)
        return;
    p.save();
    p.setClipRect(caption.bounds, Qt::IntersectClip);
    if (!caption.transparent)
        p.fillRect(caption.bounds, winColor(caption.color));
    const CaptionLayout layout(caption.text, toQFont(caption.font), caption.bounds.size());
    const QPoint at = caption.bounds.topLeft();
    switch (caption.style) {
    // The 3-D styles draw grey and white copies one pixel down-right and up-left, Shadowed one
    // grey copy five pixels right and up; the text in the font's colour is drawn last, over them.
    case CaptionStyle::Recessed:
        layout.draw(p, at + QPoint(1, 1), kLightShade);
        layout.draw(p, at + QPoint(-1, -1), kDarkShade);
        break;
    case CaptionStyle::Raised:
        layout.draw(p, at + QPoint(1, 1), kDarkShade);
        layout.draw(p, at + QPoint(-1, -1), kLightShade);
        break;
    case CaptionStyle::Shadowed:
        layout.draw(p, at + QPoint(kShadowOffset, -kShadowOffset), kDarkShade);
        break;
    case CaptionStyle::Normal:
    case CaptionStyle::Unknown:
        break;
    }
    layout.draw(p, at, winColor(caption.font.color));
    p.restore();
}

void paintSunkenBorder(QPainter& p, QSize outer) {
    if (outer.width() <= 0 || outer.height() <= 0)
        return;
    // Through winColor these codes give the application palette's Mid and Light roles.
    const QColor shadow = winColor(-16777200);    // COLOR_BTNSHADOW
    const QColor highlight = winColor(-16777196); // COLOR_BTNHIGHLIGHT
    // Top and left edges in shadow, bottom and right in highlight; the highlight strips come last
    // and so take the bottom-left and top-right corner pixels.
    p.fillRect(QRect(0, 0, outer.width(), 1), shadow);
    p.fillRect(QRect(0, 0, 1, outer.height()), shadow);
    p.fillRect(QRect(0, outer.height() - 1, outer.width(), 1), highlight);
    p.fillRect(QRect(outer.width() - 1, 0, 1, outer.height()), highlight);
}

void paintSlideArea(QPainter& p, const SlideArea& area, const SlideDescription& slide,
                    const SlidePicture& picture) {
    p.save();
    if (area.border > 0)
        paintSunkenBorder(p, area.outer);
    const QSize inner = area.inner();
    if (inner.width() > 0 && inner.height() > 0) {
        // The inner rectangle starts `border` pixels in on both axes; the layers below work in
        // inner coordinates.
        p.translate(area.border, area.border);
        p.setClipRect(QRect(QPoint(0, 0), inner), Qt::IntersectClip);
        paintBackground(p, inner, slide.background);
        paintPicture(p, slide.image, picture);
        paintCaption(p, slide.caption);
    }
    p.restore();
}

QImage renderCanvas(QSize showSize, const SlideDescription& slide, const SlidePicture& picture) {
    // A zero or negative show size still gives a 1×1 image rather than a null one; white shows
    // wherever nothing is painted.
    QImage image(showSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintSlideArea(p, SlideArea::canvas(showSize), slide, picture);
    return image;
}

QImage renderPlayerClient(QSize clientSize, bool navBarShown, const SlideDescription& slide,
                          const SlidePicture& picture, PlayerFrame frame) {
    QImage image(clientSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Prefilled with the button face, which the navigation bar strip and anything outside the
    // slide area show.
    image.fill(winColor(kColorBtnFace));
    QPainter p(&image);
    paintSlideArea(p, SlideArea::player(clientSize, navBarShown, frame), slide, picture);
    return image;
}

} // namespace velmix::render
