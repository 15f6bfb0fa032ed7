#pragma once
// The inside of the canvas's scroll box: holds the slide panel at the show size times the zoom,
// horizontally centred and 10 pixels from the top, and is as large as the panel needs so that the
// scroll box scrolls when the panel is larger than it.
#include <QPointer>
#include <QWidget>

namespace velmix {

class SlideHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTop = 10;

    explicit SlideHost(QWidget* parent = nullptr);

    QWidget* panel() const { return panel_; }
    // Takes `panel` as its child; the earlier panel is deleted.
    void setPanel(QWidget* panel);
    // Gives the panel the show size drawn at `factor` and places it again. The slide canvas keeps
    // both (it draws the show scaled); another panel just takes the scaled size.
    void setPanelSize(QSize showSize, double factor = 1.0);
    void placePanel();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> panel_;
    QSize showSize_{800, 600};
    double zoom_ = 1.0;
};

} // namespace velmix
