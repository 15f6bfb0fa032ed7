#pragma once
// The designer of the slide canvas: one selected control at a time among the slide panel (locked:
// selectable, never moved or sized), the picture box and the caption. The mouse moves a control
// by its body and sizes it by its 5-pixel grab handles, with a position or size hint while
// dragging (show pixels at every zoom; the handles keep their size on screen); the keyboard selects
// (arrows, Tab), moves (Ctrl+arrow by 1, Ctrl+Shift+arrow by 8) and sizes (Shift+arrow by 1). Every
// finished change is reported once through controlMoved.
#include "editor/canvas/designgeometry.h"
#include "editor/canvas/slidecanvas.h"

#include <QObject>
#include <QPoint>
#include <QRect>

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;

namespace velmix {

class SlideDesigner : public QObject {
    Q_OBJECT
public:
    using Control = SlideCanvas::Control;

    explicit SlideDesigner(SlideCanvas* canvas);

    // Off while a slide is being shown and while there is none; switching clears the selection.
    bool isActive() const { return active_; }
    void setActive(bool active);

    Control selected() const { return selected_; }
    void select(Control control);

    // Centres the selected control (not the panel) in the slide and reports the move.
    void alignSelected(bool horizontally, bool vertically);

    // The context menu "PopupMenu1": "Properties..." and "Align..." (disabled over the panel).
    QMenu* popupMenu() const { return menu_; }
    QAction* propertiesAction() const { return properties_; }
    QAction* alignAction() const { return align_; }

    // The hint shown while dragging ("Left 10, Top 20" or "Width 300, Height 200"), else empty.
    QString hint() const;
    // Draws the grab handles of the selected control and the hint; called by the canvas.
    void paintMarks(QPainter& painter) const;

signals:
    // A control was moved or sized (by mouse, keyboard or alignment); its bounds are final.
    // `nudge`: by a key press, which the history merges with the presses that follow closely;
    // `sized`: its size changed (a grab handle, Shift+arrow).
    void controlMoved(SlideCanvas::Control control, bool nudge = false, bool sized = false);
    void controlDoubleClicked(SlideCanvas::Control control);
    // "Properties..." and "Align..." of the context menu.
    void propertiesRequested(SlideCanvas::Control control);
    void alignRequested();
    void selectionChanged(SlideCanvas::Control control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMovable(Control control) const;
    // The grab of the selected control under a point of the widget.
    design::Grip gripAt(QPoint widgetPoint) const;
    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    bool keyPress(QKeyEvent* event);
    void stepSelection(int step);
    void change(QRect bounds, bool nudge = false);
    bool sizedFrom(QRect before) const;
    void cancelDrag();
    void updateCursor(QPoint p);

    SlideCanvas* canvas_;
    bool active_ = false;
    Control selected_ = Control::None;
    QMenu* menu_;
    QAction* properties_;
    QAction* align_;

    design::Grip grip_ = design::Grip::None; // what the left button holds
    QPoint pressPos_;                        // widget coordinates
    QPoint mousePos_;
    QRect startBounds_;
    bool dragging_ = false;
};

} // namespace velmix
