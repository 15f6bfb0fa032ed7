/*
 * Holds one panel inside the scroll box: setPanel adopts it, setPanelSize records the show size
 * and zoom and sizes the panel, and placePanel centres it again whenever the panel or this host
 * changes size.
 */
#include "editor/frame/slidehost.h"

#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/zoomlevels.h"

namespace velmix {

SlideHost::SlideHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("slideHost"));
}

void SlideHost::setPanel(QWidget* panel) {
    delete panel_;
    panel_ = panel;
    if (!panel_)
        return;
    panel_->setParent(this);
    panel_->show();
    // The stored show size and zoom apply at once, so a panel set after a zoom change starts at
    // the current zoom.
    setPanelSize(showSize_, zoom_);
}

void SlideHost::setPanelSize(QSize showSize, double factor) {
    showSize_ = showSize;
    zoom_ = factor;
    if (!panel_)
        return;
    if (auto* canvas = qobject_cast<SlideCanvas*>(panel_.data()))
        canvas->setView(showSize, factor);
    else
        panel_->setFixedSize(zoom::scaled(showSize, factor));
    const QSize size = panel_->size();
    // The panel plus the top gap, e.g. an 800x600 panel asks for 800x610; sizeHint returns this so
    // the scroll box scrolls instead of squeezing it.
    setMinimumSize(size.width(), size.height() + kTop);
    updateGeometry();
    placePanel();
}

void SlideHost::placePanel() {
    if (panel_)
        panel_->move(std::max(0, (width() - panel_->width()) / 2), kTop);
}

QSize SlideHost::sizeHint() const {
    return minimumSize();
}

void SlideHost::resizeEvent(QResizeEvent*) {
    placePanel();
}

} // namespace velmix
