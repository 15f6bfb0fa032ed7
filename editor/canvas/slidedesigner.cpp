/*
 * Lays selection, dragging and keyboard editing over a SlideCanvas through an event filter on it,
 * working only while setActive(true). A left press takes a grip from the selected control's
 * handles in screen pixels, or selects the control under the mouse; each move then rebuilds the
 * bounds from those saved at the press and from the press point, so rounding never accumulates;
 * the release emits controlMoved once if anything changed, while Escape or deactivation puts the
 * saved bounds back. Keys step the selection through the selectable controls, or move and size the
 * picture or caption through change. The panel can be selected but never moved. The canvas calls
 * paintMarks after drawing the slide, in widget coordinates.
 */
#include "editor/canvas/slidedesigner.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace velmix {

namespace {

using design::Grip;

// The marks are drawn in two tones so they stay visible on dark and light slides alike: each
// handle has a light rim around its fill, the frame a light line under dark dashes.
void paintHandle(QPainter& painter, const QRect& handle, const QColor& fill) {
    // The white rim reaches one pixel past the handle on every side, then the fill covers all but
    // that rim.
    painter.fillRect(handle.adjusted(-1, -1, 1, 1), Qt::white);
    painter.fillRect(handle, fill);
}

void paintSelectionFrame(QPainter& painter, const QRect& bounds) {
    // Shrunk by one because a 1-pixel pen outline reaches one pixel right and below the rectangle;
    // this keeps the frame on the control's last pixels.
    const QRect frame = bounds.adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    // The dashes go over the white line, so their gaps show white.
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(frame);
}

Qt::CursorShape cursorFor(Grip grip) {
    switch (grip) {
    case Grip::Left:
    case Grip::Right:
        return Qt::SizeHorCursor;
    case Grip::Top:
    case Grip::Bottom:
        return Qt::SizeVerCursor;
    case Grip::TopLeft:
    case Grip::BottomRight:
        return Qt::SizeFDiagCursor;
    case Grip::TopRight:
    case Grip::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Grip::Body:
        return Qt::SizeAllCursor;
    case Grip::None:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

SlideDesigner::SlideDesigner(SlideCanvas* canvas) : QObject(canvas), canvas_(canvas) {
    menu_ = new QMenu(canvas);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    properties_ = menu_->addAction(QStringLiteral("Properties..."));
    properties_->setObjectName(QStringLiteral("Properties1"));
    align_ = menu_->addAction(QStringLiteral("Align..."));
    align_->setObjectName(QStringLiteral("Align1"));
    // The selection is checked when the item is chosen, so nothing is requested when none is
    // selected.
    connect(properties_, &QAction::triggered, this, [this] {
        if (selected_ != Control::None)
            emit propertiesRequested(selected_);
    });
    connect(align_, &QAction::triggered, this, &SlideDesigner::alignRequested);
    // Before opening, "Align..." follows the selection: the locked panel cannot be aligned.
    connect(menu_, &QMenu::aboutToShow, this, [this] { align_->setEnabled(isMovable(selected_)); });
    // Mouse tracking sends moves with no button held, which the cursor update needs.
    canvas->installEventFilter(this);
    canvas->setMouseTracking(true);
}

void SlideDesigner::setActive(bool active) {
    // A real change first cancels any drag, restoring the bounds from the press, then clears the
    // selection.
    if (active == active_)
        return;
    cancelDrag();
    active_ = active;
    select(Control::None);
    if (!active)
        canvas_->unsetCursor();
}

void SlideDesigner::select(Control control) {
    // A control that cannot be selected now turns into None; selectionChanged fires only on a real
    // change.
    if (control != Control::None && !canvas_->isSelectable(control))
        control = Control::None;
    if (control == selected_)
        return;
    selected_ = control;
    canvas_->update();
    emit selectionChanged(control);
}

bool SlideDesigner::isMovable(Control control) const {
    return control == Control::Picture || control == Control::Caption;
}

void SlideDesigner::alignSelected(bool horizontally, bool vertically) {
    // Nothing to align when inactive or when the panel or nothing is selected.
    if (!active_ || !isMovable(selected_))
        return;
    const QRect now = canvas_->bounds(selected_);
    change(design::centred(now, canvas_->showSize(), horizontally, vertically));
}

// Applies new bounds to the selected control and reports them when they differ.
void SlideDesigner::change(QRect bounds, bool nudge) {
    // Equal bounds report nothing. Otherwise controlMoved carries the nudge flag and whether the
    // size changed, as against a pure move.
    if (bounds == canvas_->bounds(selected_))
        return;
    const QRect before = canvas_->bounds(selected_);
    canvas_->setBounds(selected_, bounds);
    emit controlMoved(selected_, nudge, sizedFrom(before));
}

bool SlideDesigner::sizedFrom(QRect before) const {
    return canvas_->bounds(selected_).size() != before.size();
}

QString SlideDesigner::hint() const {
    // Only while a mouse drag is under way; a body drag shows the position, a handle drag the
    // size, both in show pixels.
    if (!dragging_ || !isMovable(selected_))
        return QString();
    const QRect r = canvas_->bounds(selected_);
    if (grip_ == Grip::Body)
        return QStringLiteral("Left %1, Top %2").arg(r.x()).arg(r.y());
    return QStringLiteral("Width %1, Height %2").arg(r.width()).arg(r.height());
}

void SlideDesigner::paintMarks(QPainter& painter) const {
    if (!active_ || selected_ == Control::None)
        return;
    painter.save();
    if (selected_ == Control::Panel) {
        // The locked panel shows grey handles, inside its edges so they are seen whole.
        const QRect inside =
            canvas_->rect().adjusted(design::kHandleSize / 2, design::kHandleSize / 2,
                                     -design::kHandleSize / 2, -design::kHandleSize / 2);
        for (const QRect& h : design::handleRects(inside))
            paintHandle(painter, h, Qt::gray);
    } else {
        // Handles keep their size on screen whatever the zoom.
        const QRect bounds = canvas_->toScreen(canvas_->bounds(selected_));
        paintSelectionFrame(painter, bounds);
        for (const QRect& h : design::handleRects(bounds))
            paintHandle(painter, h, Qt::black);
    }
    const QString text = hint();
    if (!text.isEmpty()) {
        const QFontMetrics fm(canvas_->font());
        // Placed below and right of the mouse, sized to the text plus 8 by 4 of padding.
        QRect box(mousePos_ + QPoint(14, 18), fm.size(0, text) + QSize(8, 4));
        // Kept on the panel when the mouse is near its right or bottom edge.
        box.moveRight(std::min(box.right(), canvas_->width() - 1));
        box.moveBottom(std::min(box.bottom(), canvas_->height() - 1));
        painter.fillRect(box, QColor(255, 255, 225));
        painter.setPen(Qt::black);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

bool SlideDesigner::eventFilter(QObject* watched, QEvent* event) {
    // Events for other objects, or while inactive, go on untouched.
    if (watched != canvas_ || !active_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Every mouse press, move and release is consumed, so the panel never sees them while
        // designing.
        mousePress(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A double-click with another button is swallowed.
        if (mouse->button() != Qt::LeftButton)
            return true;
        // Undoes the drag that the double-click's first press may have started before selecting.
        cancelDrag();
        const Control control = canvas_->controlAt(canvas_->toShow(mouse->position()));
        select(control);
        if (control != Control::None)
            emit controlDoubleClicked(control);
        return true;
    }
    case QEvent::ContextMenu: {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // No menu in the middle of a drag.
        if (dragging_)
            return true;
        select(canvas_->controlAt(canvas_->toShow(menuEvent->pos())));
        if (selected_ != Control::None)
            menu_->popup(menuEvent->globalPos());
        return true;
    }
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

Grip SlideDesigner::gripAt(QPoint widgetPoint) const {
    // In screen pixels, as the handles are drawn.
    return isMovable(selected_)
               ? design::gripAt(canvas_->toScreen(canvas_->bounds(selected_)), widgetPoint)
               : Grip::None;
}

void SlideDesigner::mousePress(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Focus goes to the canvas so the key presses handled below reach this filter.
    canvas_->setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        // A right press selects but never starts or disturbs a drag.
        if (!dragging_)
            select(canvas_->controlAt(canvas_->toShow(p)));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The handles of the selected control come first: they reach a little outside it.
    Grip grip = gripAt(p);
    // No handle hit: select what is under the mouse and drag its body, or nothing when that is the
    // panel or empty.
    if (grip == Grip::None) {
        select(canvas_->controlAt(canvas_->toShow(p)));
        grip = isMovable(selected_) ? Grip::Body : Grip::None;
    }
    grip_ = grip;
    pressPos_ = mousePos_ = p;
    startBounds_ = canvas_->bounds(selected_);
    // Not yet dragging: a press and release without a move changes nothing.
    dragging_ = false;
}

void SlideDesigner::mouseMove(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Without a grip or the left button held, the move only updates the cursor.
    if (grip_ == Grip::None || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(p);
        return;
    }
    // The mouse counts only inside the slide, so nothing is dragged out of reach.
    mousePos_ = QPoint(std::clamp(p.x(), 0, canvas_->width() - 1),
                       std::clamp(p.y(), 0, canvas_->height() - 1));
    dragging_ = true;
    // The mouse moves in screen pixels; the control in show pixels, whatever the zoom.
    const QPoint delta = canvas_->toShow(mousePos_) - canvas_->toShow(pressPos_);
    // Applied at once for feedback; the report waits for the release.
    canvas_->setBounds(selected_, design::dragged(startBounds_, grip_, delta, canvas_->showSize()));
    canvas_->update(); // the hint follows the mouse
}

void SlideDesigner::mouseRelease(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || grip_ == Grip::None)
        return;
    // Decided before the state is reset, since both tests need the drag's state.
    const bool moved = dragging_ && canvas_->bounds(selected_) != startBounds_;
    grip_ = Grip::None;
    dragging_ = false;
    canvas_->update();
    if (moved)
        emit controlMoved(selected_, false, sizedFrom(startBounds_));
}

void SlideDesigner::cancelDrag() {
    if (grip_ == Grip::None)
        return;
    // Bounds are restored only when the mouse actually moved them.
    if (dragging_)
        canvas_->setBounds(selected_, startBounds_);
    grip_ = Grip::None;
    dragging_ = false;
    canvas_->update();
}

void SlideDesigner::updateCursor(QPoint p) {
    canvas_->setCursor(cursorFor(gripAt(p)));
}

void SlideDesigner::stepSelection(int step) {
    QList<Control> order;
    // Panel, picture, caption in that order, keeping the selectable ones; the panel is always
    // selectable, so the list is never empty.
    for (Control c : {Control::Panel, Control::Picture, Control::Caption})
        if (canvas_->isSelectable(c))
            order << c;
    const int at = int(order.indexOf(selected_));
    const int n = int(order.size());
    // With no selection, forward starts at the first control and backward at the last.
    if (at < 0)
        select(step > 0 ? order.first() : order.last());
    else
        select(order[((at + step) % n + n) % n]);
}

bool SlideDesigner::keyPress(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Escape is claimed only while a press holds a grip; otherwise it is passed on.
    if (key == Qt::Key_Escape && grip_ != Grip::None) {
        cancelDrag();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Ctrl+Tab and Alt+Tab are passed on untouched.
        if (mods & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        stepSelection(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1);
        return true;
    }
    QPoint dir;
    switch (key) {
    case Qt::Key_Left:
        dir = {-1, 0};
        break;
    case Qt::Key_Right:
        dir = {1, 0};
        break;
    case Qt::Key_Up:
        dir = {0, -1};
        break;
    case Qt::Key_Down:
        dir = {0, 1};
        break;
    default:
        return false;
    }
    if (grip_ != Grip::None)
        return true; // the mouse has the control
    if (mods == Qt::NoModifier) {
        // Plain arrows step the selection: left and up go backwards.
        stepSelection(key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1);
    } else if (isMovable(selected_)) {
        const QRect now = canvas_->bounds(selected_);
        // Ctrl moves 1 pixel, Ctrl+Shift one grid step of 8, Shift sizes by 1; other combinations
        // do nothing.
        if (mods == Qt::ControlModifier)
            change(design::moved(now, dir, canvas_->showSize()), true);
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            change(design::moved(now, dir * design::kGridStep, canvas_->showSize()), true);
        else if (mods == Qt::ShiftModifier)
            change(design::resized(now, QSize(dir.x(), dir.y())), true);
    }
    // Every arrow is consumed, acted on or not.
    return true;
}

} // namespace velmix
