#include "editor/canvas/canvaszoom.h"

#include "editor/canvas/zoomlevels.h"
#include "editor/frame/slidehost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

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

void CanvasZoom::setFactorAbout(double factor, QPointF viewportPoint) {
    QWidget* panel = host_->panel();
    if (!panel) {
        setFactor(factor);
        return;
    }
    const QPointF showPoint = panel->mapFrom(view_->viewport(), viewportPoint) / factor_;
    setFactor(factor);
    // The scroll box sizes the host for the new panel on a posted layout request: now, so the
    // scroll ranges below are the new ones.
    QCoreApplication::sendPostedEvents(view_->viewport(), QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(view_, QEvent::LayoutRequest);
    // Scrolled so that the show point lands under the mouse again (the host moves by minus the
    // scroll values).
    const QPointF onHost = QPointF(panel->pos()) + showPoint * factor_;
    const QPointF scroll = onHost - viewportPoint;
    view_->horizontalScrollBar()->setValue(int(std::lround(scroll.x())));
    view_->verticalScrollBar()->setValue(int(std::lround(scroll.y())));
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
        if (steps != 0)
            setFactorAbout(steps > 0 ? zoom::zoomedIn(factor_) : zoom::zoomedOut(factor_),
                           wheel->position());
        return true;
    }
    return false;
}

} // namespace velmix
