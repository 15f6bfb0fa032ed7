#include "editor/canvas/canvasview.h"

#include "editor/canvas/slidecanvas.h"

#include <algorithm>
#include <QGuiApplication>
#include <QScreen>

namespace velmix {

namespace {
constexpr int kPanelTop = 10;
}

CanvasView::CanvasView(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    contents_ = new QWidget;
    contents_->setObjectName(QStringLiteral("ScrollBox1Contents"));
    canvas_ = new SlideCanvas(contents_);
    canvas_->move(0, kPanelTop);
    setWidget(contents_);
    canvas_->setShowSize(QSize(800, 600));
    placePanel();
}

QSize CanvasView::showSizeFor(int width, int height) const {
    if (width == -1) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->size() : QSize(800, 600);
    }
    return QSize(width, height);
}

void CanvasView::sizeSlidePanel(int width, int height) {
    canvas_->setShowSize(showSizeFor(width, height));
    placePanel();
}

void CanvasView::placePanel() {
    // Centred on the scroll box's width; a panel wider than the box starts at its left edge so
    // every part of it can be scrolled to.
    const int left = std::max(0, (width() - canvas_->width()) / 2);
    canvas_->move(left, kPanelTop);
    contents_->setMinimumSize(left + canvas_->width(), kPanelTop + canvas_->height() + kPanelTop);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placePanel();
}

} // namespace velmix
