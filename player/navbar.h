#pragma once
// The player's navigation bar (pnlNavBar): 38 pixels at the bottom of the window, filled by a
// vertical gradient, with six flat picture buttons kept at fixed distances from
// its right edge.
#include <QColor>
#include <QWidget>

class QToolButton;

namespace velmix {

class NavBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 38;
    static constexpr int kButtonWidth = 33;
    static constexpr int kButtonHeight = 27;
    static constexpr int kButtonTop = 6;

    explicit NavBar(QWidget* parent = nullptr);

    // The gradient's two colours, from top to bottom.
    void setGradient(const QColor& top, const QColor& bottom);
    QColor gradientTop() const { return top_; }
    QColor gradientBottom() const { return bottom_; }

    // The buttons, named btnFirst .. btnStop.
    QToolButton* firstButton() const { return firstButton_; }
    QToolButton* previousButton() const { return previousButton_; }
    QToolButton* pauseButton() const { return pauseButton_; }
    QToolButton* nextButton() const { return nextButton_; }
    QToolButton* lastButton() const { return lastButton_; }
    QToolButton* stopButton() const { return stopButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* addButton(const char* name, const char* hint, int fromRight, int glyph);
    void placeButtons();

    QToolButton* firstButton_;
    QToolButton* previousButton_;
    QToolButton* pauseButton_;
    QToolButton* nextButton_;
    QToolButton* lastButton_;
    QToolButton* stopButton_;
    QColor top_ = Qt::white;
    QColor bottom_ = Qt::lightGray;
};

// The button-face colour darkened by `steps` of the 240-step luminance scale of the desktop's
// colour dialogs, as the bar's gradient bottom uses it.
QColor darkenLuma(const QColor& color, int steps);

} // namespace velmix
