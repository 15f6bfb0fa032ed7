/*
 * Keeps one slide description in show pixels and maps it onto a widget whose fixed size is the
 * show size scaled by the zoom. A change to the view or to a control's bounds ends in
 * slideChanged, and a new picture or picture error ends in nameControls; between them these move
 * the two child widgets to their zoomed bounds, show or hide them, refresh their accessible names
 * and repaint. Painting scales the painter for the slide and the error note, then resets it so the
 * designer's marks land in screen pixels. Hit tests and bounds work in show pixels, so callers
 * convert widget points with toShow first.
 */
#include "editor/canvas/slidecanvas.h"

#include "editor/canvas/slidedesigner.h"
#include "editor/canvas/zoomlevels.h"
#include "editor/widgets/droppedfiles.h"
#include "render/slidepainter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmix {

namespace {

// A control of the slide: it carries bounds and a name; the panel draws it.
QWidget* makeControl(QWidget* panel, const char* name) {
    auto* w = new QWidget(panel);
    w->setObjectName(QLatin1String(name));
    // Presses pass through the child widgets to the panel itself, where the designer's event
    // filter sees them whatever control lies under the mouse.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_NoSystemBackground);
    return w;
}

} // namespace

SlideCanvas::SlideCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlSlide"));
    // Qt does not erase the panel before painting, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Slide"));
    pictureControl_ = makeControl(this, "imgSlide");
    captionLabel_ = makeControl(this, "lblCaption");
    // The picture control starts at 8, 8 until a slide places it.
    slide_.image.bounds.moveTo(8, 8);
    designer_ = new SlideDesigner(this);
    // Starts at the unzoomed show size; slideChanged then places the children to match.
    setFixedSize(showSize_);
    slideChanged();
}

void SlideCanvas::setView(QSize showSize, double factor) {
    // Nothing is redone when show size and zoom are unchanged, but the size test still re-applies
    // the view if the widget's size has drifted from the scaled show size.
    if (showSize == showSize_ && factor == zoom_ && size() == zoom::scaled(showSize, factor))
        return;
    showSize_ = showSize;
    zoom_ = factor;
    setFixedSize(zoom::scaled(showSize_, zoom_));
    slideChanged();
    emit viewChanged();
}

QPoint SlideCanvas::toShow(QPointF p) const {
    // Floor rather than truncation, so a point left of or above the panel stays negative: at zoom
    // 2, x -1 gives -0.5, which floors to -1, not 0.
    return QPoint(int(std::floor(p.x() / zoom_)), int(std::floor(p.y() / zoom_)));
}

QRect SlideCanvas::toScreen(QRect r) const {
    if (zoom_ == 1.0)
        return r;
    // Left and right edges are rounded separately, so neighbouring rectangles share edges on
    // screen: at zoom 1.5 a rect at x 3, width 5 maps to left lround(4.5) = 5 and right lround(12)
    // - 1 = 11, width 7.
    const auto at = [this](int v) { return int(std::lround(v * zoom_)); };
    return QRect(QPoint(at(r.left()), at(r.top())),
                 QPoint(at(r.left() + r.width()) - 1, at(r.top() + r.height()) - 1));
}

double SlideCanvas::detail() const {
    // Never below 1, so a zoomed-out view still asks for the picture at its box size; at zoom 1.5
    // on a screen of pixel ratio 2 this gives 3.
    return std::max(1.0, zoom_ * devicePixelRatioF());
}

SlideCanvas::~SlideCanvas() = default;

void SlideCanvas::setPicture(const render::SlidePicture& picture) {
    picture_ = picture;
    nameControls();
    update();
}

void SlideCanvas::setPictureError(const QString& error) {
    pictureError_ = error;
    nameControls();
    update();
}

void SlideCanvas::nameControls() {
    // Screen readers find the slide's parts by these names; their bounds are the widgets'.
    if (!pictureError_.isEmpty())
        pictureControl_->setAccessibleName(QStringLiteral("Picture: ") + pictureError_);
    else if (picture_.size.isEmpty())
        pictureControl_->setAccessibleName(QStringLiteral("Picture"));
    else
        pictureControl_->setAccessibleName(QStringLiteral("Picture, %1 by %2")
                                               .arg(picture_.size.width())
                                               .arg(picture_.size.height()));
    // The caption's name carries its text so a screen reader hears what the slide says.
    captionLabel_->setAccessibleName(slide_.caption.text.isEmpty()
                                         ? QStringLiteral("Caption")
                                         : QStringLiteral("Caption: ") + slide_.caption.text);
}

void SlideCanvas::slideChanged() {
    pictureControl_->setGeometry(toScreen(slide_.image.bounds));
    // A caption that is hidden or has no area gets no widget on screen, matching what can be
    // selected.
    pictureControl_->setVisible(slide_.image.hasArea());
    captionLabel_->setGeometry(toScreen(slide_.caption.bounds));
    captionLabel_->setVisible(isSelectable(Control::Caption));
    nameControls();
    update();
}

QRect SlideCanvas::bounds(Control control) const {
    switch (control) {
    case Control::Panel:
        return QRect(QPoint(0, 0), showSize_);
    case Control::Picture:
        return slide_.image.bounds;
    case Control::Caption:
        return slide_.caption.bounds;
    case Control::None:
        break;
    }
    // None yields a null rectangle.
    return QRect();
}

void SlideCanvas::setBounds(Control control, QRect bounds) {
    if (control == Control::Picture)
        slide_.image.bounds = bounds;
    else if (control == Control::Caption)
        slide_.caption.bounds = bounds;
    else
        return;
    // Panel and None leave the slide untouched and repaint nothing.
    slideChanged();
}

bool SlideCanvas::isSelectable(Control control) const {
    switch (control) {
    case Control::Panel:
        return true;
    case Control::Picture:
        return slide_.image.hasArea();
    case Control::Caption:
        return slide_.caption.visible && slide_.caption.bounds.width() > 0 &&
               slide_.caption.bounds.height() > 0;
    case Control::None:
        break;
    }
    return false;
}

SlideCanvas::Control SlideCanvas::controlAt(QPoint p) const {
    if (!bounds(Control::Panel).contains(p))
        return Control::None;
    // Caption is tried before picture, so where they overlap the caption wins; a point on the
    // panel but on neither control selects the panel.
    for (Control c : {Control::Caption, Control::Picture})
        if (isSelectable(c) && bounds(c).contains(p))
            return c;
    return Control::Panel;
}

QImage SlideCanvas::renderSlide() const {
    return render::renderCanvas(showSize_, slide_, picture_);
}

void SlideCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (zoom_ != 1.0) {
        // The slide in show pixels, scaled as a whole; the marks stay in screen pixels.
        painter.scale(zoom_, zoom_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    render::paintSlideArea(painter, render::SlideArea::canvas(showSize_), slide_, picture_);
    // Drawn under the zoom, so the error note scales with the slide.
    paintPictureError(painter);
    // Reset so the handles and hint keep their size on screen at any zoom.
    painter.resetTransform();
    designer_->paintMarks(painter);
}

void SlideCanvas::paintPictureError(QPainter& painter) const {
    if (pictureError_.isEmpty() || !slide_.image.hasArea())
        return;
    // A note in the box's top-left corner, as wide as the box allows, in the window's font.
    const QRect box = slide_.image.bounds.adjusted(4, 4, -4, -4);
    // A box under 8 pixels either way, after the 4-pixel inset, has no room for a note.
    if (box.width() < 8 || box.height() < 8)
        return;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // Text is measured inside a further 4 by 2 padding; the note is that measurement grown back by
    // the padding and cut to the box, so long errors wrap and clip rather than spill over the
    // slide.
    const QRect text =
        painter.fontMetrics().boundingRect(box.adjusted(4, 2, -4, -2), flags, pictureError_);
    const QRect note = text.adjusted(-4, -2, 4, 2).intersected(box);
    painter.save();
    painter.setClipRect(box);
    painter.fillRect(note, QColor(255, 255, 225));
    painter.setPen(Qt::black);
    painter.drawRect(note.adjusted(0, 0, -1, -1));
    painter.drawText(note.adjusted(4, 2, -4, -2), flags, pictureError_);
    painter.restore();
}

void SlideCanvas::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrag(event);
}

void SlideCanvas::dragMoveEvent(QDragMoveEvent* event) {
    acceptFileDrag(event);
}

void SlideCanvas::dropEvent(QDropEvent* event) {
    // An empty list, such as a drop with no files, emits nothing.
    const QStringList paths = takeFileDrop(event);
    if (!paths.isEmpty())
        emit filesDropped(paths);
}

} // namespace velmix
