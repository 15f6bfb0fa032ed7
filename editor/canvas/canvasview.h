#pragma once
// "ScrollBox1": the scroll box in the middle of the editor that holds the slide panel at the
// show's size, horizontally centred and 10 pixels from the top, scrolling when the panel is the
// larger. Hidden while no slide is shown.
#include <QScrollArea>

namespace velmix {

class SlideCanvas;

class CanvasView : public QScrollArea {
    Q_OBJECT
public:
    explicit CanvasView(QWidget* parent = nullptr);

    SlideCanvas* canvas() const { return canvas_; }

    // Sizes the slide panel to the show size; a width of -1 means the screen's size. The panel
    // is centred in the scroll box (never left of its edge) and 10 pixels from the top.
    void sizeSlidePanel(int width, int height);
    // The show size for a stored width and height (-1 width: this screen's size).
    QSize showSizeFor(int width, int height) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();

    QWidget* contents_;
    SlideCanvas* canvas_;
};

} // namespace velmix
