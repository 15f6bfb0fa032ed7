#pragma once
// The inside of the canvas's scroll box: holds the slide panel at its own size, horizontally
// centred and 10 pixels from the top, and is as large as the panel needs so that the scroll box
// scrolls when the panel is larger than it.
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
    // Gives the panel this size and places it again.
    void setPanelSize(QSize size);
    void placePanel();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> panel_;
};

} // namespace velmix
