#include "editor/canvas/canvaszoom.h"

#include "editor/canvas/zoomlevels.h"
#include "editor/frame/slidehost.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QWheelEvent>
#include <QWidget>

namespace velmix {

namespace {

// Room kept free around a fitted slide: the host's top offset above, as much below, and a
// little on either side, so the fitted slide never brings up a scroll bar.
constexpr int kSideMargin = 10;

} // namespace

CanvasZoom::CanvasZoom(QScrollArea* view, SlideHost* host, QLabel* label)
    : QObject(view), view_(view), host_(host), label_(label) {
    view_->viewport()->installEventFilter(this);
    if (view_->parentWidget())
        view_->parentWidget()->installEventFilter(this);
    apply();
}

void CanvasZoom::setShowSize(QSize showSize) {
    showSize_ = showSize;
    apply();
}

void CanvasZoom::fit() {
    fit_ = true;
    apply();
}

void CanvasZoom::setFactor(double factor) {
    fit_ = false;
    factor_ = std::clamp(factor, zoom::kMinimum, zoom::kMaximum);
    apply();
}

void CanvasZoom::zoomIn() {
    setFactor(zoom::zoomedIn(factor_));
}

void CanvasZoom::zoomOut() {
    setFactor(zoom::zoomedOut(factor_));
}

QSize CanvasZoom::room() const {
    // The area the scroll box fills (known while the box is hidden too), less its frame, as if
    // no scroll bar were shown: a fitted slide needs none.
    const QWidget* area = view_->parentWidget() ? view_->parentWidget() : view_;
    const int frame = 2 * view_->frameWidth();
    return QSize(area->width() - frame - 2 * kSideMargin,
                 area->height() - frame - 2 * SlideHost::kTop);
}

void CanvasZoom::apply() {
    if (fit_)
        factor_ = zoom::fitFactor(showSize_, room());
    host_->setPanelSize(showSize_, factor_);
    const QString percent = zoom::percentText(factor_);
    label_->setText(fit_ ? QStringLiteral("Fit (%1)").arg(percent) : percent);
}

bool CanvasZoom::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && fit_) {
        apply();
    } else if (event->type() == QEvent::Wheel && watched == view_->viewport()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        const int steps = wheel->angleDelta().y();
        if (steps > 0)
            zoomIn();
        else if (steps < 0)
            zoomOut();
        return true;
    }
    return false;
}

} // namespace velmix
