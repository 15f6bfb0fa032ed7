#include "editor/frame/slidehost.h"

namespace velmix {

SlideHost::SlideHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("slideHost"));
}

void SlideHost::setPanel(QWidget* panel) {
    const QSize size = panel_ ? panel_->size() : QSize(800, 600);
    delete panel_;
    panel_ = panel;
    if (!panel_)
        return;
    panel_->setParent(this);
    panel_->show();
    setPanelSize(size);
}

void SlideHost::setPanelSize(QSize size) {
    if (!panel_)
        return;
    panel_->setFixedSize(size);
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
