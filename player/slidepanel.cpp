/*
 * Lays out and paints the player's slide area. The panel paints the sunken border and the
 * background. Two mouse-transparent child Layers paint the picture and the caption through the
 * render functions. setSlide and setFrame re-place the children from the slide's boxes, shifted by
 * the border. setMovingFrame swaps in a finished frame, which the picture layer draws instead of
 * the still picture.
 */
#include "slidepanel.h"

#include "render/slidepainter.h"

#include <QPainter>

namespace velmix {

namespace {

// A child of the slide area that draws one layer of the slide in the area's inner coordinates,
// translated to its own corner, so the widget's bounds clip the layer as a control of that
// size would.
class Layer : public QWidget {
public:
    using Paint = void (*)(QPainter&, const SlidePanel&);
    Layer(SlidePanel* panel, const char* name, Paint paint) : QWidget(panel), paint_(paint) {
        setObjectName(QLatin1String(name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto* panel = static_cast<const SlidePanel*>(parentWidget());
        const int border = panel->area().border;
        // Shifting by the layer's position less the border puts the area's inner origin in place:
        // a layer at (11,21) with a border of 1 translates by (-10,-20).
        painter.translate(-(pos() - QPoint(border, border)));
        paint_(painter, *panel);
    }

private:
    Paint paint_;
};

} // namespace

SlidePanel::SlidePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlSlide"));
    // Drawn at the box's corner, the moving frame lands on the layer's own corner, because the
    // layer is placed at those same bounds.
    pictureView_ = new Layer(this, "iView", [](QPainter& p, const SlidePanel& panel) {
        if (!panel.movingFrame().isNull())
            p.drawImage(panel.slide().image.bounds.topLeft(), panel.movingFrame());
        else
            render::paintPicture(p, panel.slide().image, panel.picture());
    });
    captionLabel_ = new Layer(this, "lblCaption", [](QPainter& p, const SlidePanel& panel) {
        render::paintCaption(p, panel.slide().caption);
    });
    captionLabel_->hide();
}

void SlidePanel::setFrame(render::PlayerFrame frame) {
    if (frame == frame_)
        return;
    frame_ = frame;
    placeChildren();
    update();
}

render::SlideArea SlidePanel::area() const {
    // Computed from the current size on each call, so a resize never leaves a stale area.
    return render::SlideArea::player(size(), false, frame_);
}

void SlidePanel::setSlide(const render::SlideDescription& slide,
                          const render::SlidePicture& picture) {
    slide_ = slide;
    picture_ = picture;
    movingFrame_ = QImage();
    // A new slide has no moving frame yet, so the background under the still picture must be drawn
    // again.
    pictureView_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    placeChildren();
    update();
}

void SlidePanel::setMovingFrame(QImage& frame) {
    movingFrame_.swap(frame);
    // The frame covers the whole view: nothing under it needs drawing first.
    pictureView_->setAttribute(Qt::WA_OpaquePaintEvent, !movingFrame_.isNull());
    // A null frame only clears the attribute; the view is not asked to repaint.
    if (!movingFrame_.isNull())
        pictureView_->update();
}

void SlidePanel::clearSlide() {
    picture_ = {};
    movingFrame_ = QImage();
    pictureView_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    pictureView_->hide();
    captionLabel_->hide();
    update();
}

void SlidePanel::placeChildren() {
    const int border = area().border;
    const QPoint inner(border, border);
    const render::PictureBox& box = slide_.image;
    pictureView_->setGeometry(box.bounds.translated(inner));
    // A box with no area hides the view rather than keeping a zero-sized child.
    pictureView_->setVisible(box.hasArea());
    pictureView_->update();
    const render::Caption& caption = slide_.caption;
    captionLabel_->setGeometry(caption.bounds.translated(inner));
    // The caption shows only when it is marked visible and both sides are positive.
    captionLabel_->setVisible(caption.visible && caption.bounds.width() > 0 &&
                              caption.bounds.height() > 0);
    captionLabel_->update();
}

void SlidePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const render::SlideArea a = area();
    if (a.border > 0)
        render::paintSunkenBorder(painter, a.outer);
    painter.translate(a.border, a.border);
    // The clip keeps the background inside the frame just drawn around it.
    painter.setClipRect(QRect(QPoint(0, 0), a.inner()));
    render::paintBackground(painter, a.inner(), slide_.background);
}

} // namespace velmix
