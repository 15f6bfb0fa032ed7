#pragma once
// The slide panel of the editor ("pnlSlide"): the current slide at the show's size times the zoom,
// drawn by the shared slide painter (at 100 % exactly as the player and `renderCanvas` draw it).
// The picture box ("imgSlide") and the caption ("lblCaption") are child widgets that carry their
// bounds on screen; the panel paints all three layers itself and the designer's handles over them.
// Everything the slide stores is in show pixels; only the widget's own coordinates are zoomed.
#include "document/slidewriters.h"
#include "render/slide.h"

#include <QWidget>

namespace velmix {

class SlideDesigner;

class SlideCanvas : public QWidget {
    Q_OBJECT
public:
    // The three controls of the slide that the designer selects.
    enum class Control { None, Panel, Picture, Caption };

    explicit SlideCanvas(QWidget* parent = nullptr);
    ~SlideCanvas() override;

    // The slide as shown. The background stays from slide to slide (a gradient keeps the last
    // picture); the picture box and the caption are replaced by each slide.
    const render::SlideDescription& slide() const { return slide_; }
    render::SlideBackground& background() { return slide_.background; }
    render::PictureBox& pictureBox() { return slide_.image; }
    render::Caption& caption() { return slide_.caption; }
    const render::SlidePicture& picture() const { return picture_; }
    void setPicture(const render::SlidePicture& picture);
    // Why the slide's picture could not be read (empty when it was): drawn in the picture box,
    // so the slide is not shown blank without a word.
    void setPictureError(const QString& error);
    QString pictureError() const { return pictureError_; }
    // The picture control's placement values (set by the image dialog).
    PicturePositioning& positioning() { return positioning_; }
    // Call after changing the description: places the child controls and repaints.
    void slideChanged();

    // The show size (what every stored bound counts in) and the zoom it is drawn at; the panel's
    // own size is the show size times the zoom.
    QSize showSize() const { return showSize_; }
    double zoom() const { return zoom_; }
    void setView(QSize showSize, double factor);
    // Widget coordinates to show pixels and back.
    QPoint toShow(QPointF widgetPoint) const;
    QRect toScreen(QRect showRect) const;
    // How many device pixels a show pixel covers now (zoom times the screen's pixel ratio): the
    // size a picture is worth decoding at, relative to its box.
    double detail() const;

    // The bounds of a control in slide coordinates; the panel's are its whole area.
    QRect bounds(Control control) const;
    // Moves or sizes the picture or the caption (no report; the designer reports).
    void setBounds(Control control, QRect bounds);
    // The controls a press at `p` can select, topmost first: caption, picture, the panel.
    Control controlAt(QPoint p) const;
    // Whether the control can be selected now (shown and with an area).
    bool isSelectable(Control control) const;

    QWidget* pictureControl() const { return pictureControl_; }
    QWidget* captionLabel() const { return captionLabel_; }
    SlideDesigner* designer() const { return designer_; }

    // The slide drawn as the shared painter draws it, without the designer's marks.
    QImage renderSlide() const;

signals:
    void filesDropped(const QStringList& paths);
    // The show size or the zoom changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void nameControls();
    void paintPictureError(QPainter& painter) const;

    QSize showSize_{800, 600};
    double zoom_ = 1.0;
    render::SlideDescription slide_;
    render::SlidePicture picture_;
    PicturePositioning positioning_;
    QString pictureError_;
    QWidget* pictureControl_;
    QWidget* captionLabel_;
    SlideDesigner* designer_;
};

} // namespace velmix
