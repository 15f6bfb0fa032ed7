/*
 * Builds the player's bottom navigation bar: a fixed-height widget with six flat tool buttons over
 * a painted vertical gradient. The constructor walks the kButtons table, and addButton creates
 * each button with its drawn icon and stores its distance from the right edge as a dynamic
 * property. On every resize, placeButtons reads that property back to pin each button to the right
 * edge. setGradient stores the two colours that paintEvent fills with, and darkenLuma is a helper
 * for deriving a darker colour.
 */
#include "navbar.h"

#include "togglebutton.h"

#include <array>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace velmix {

namespace {

enum Glyph { First, Previous, Pause, Next, Last, Stop };

// Each button's distance from the bar's right edge to its own right edge.
struct ButtonSpec {
    const char* name;
    const char* hint;
    int fromRight;
    Glyph glyph;
};
// The constructor fills its fields array by index from this table, so the two must stay in the
// same order. Neighbouring buttons are 38 apart, which leaves a 5-pixel gap between 33-wide
// buttons.
constexpr std::array<ButtonSpec, 6> kButtons{{
    {"btnFirst", "First Slide", 200, First},
    {"btnPrevious", "Previous Slide", 162, Previous},
    {"btnPause", "Pause", 124, Pause},
    {"btnNext", "Next Slide", 86, Next},
    {"btnLast", "Last Slide", 48, Last},
    {"btnStop", "Stop show and exit", 9, Stop},
}};

// The buttons' pictures, drawn rather than shipped so they stay sharp at any device ratio.
QIcon glyphIcon(int glyph) {
    // The pixmap is drawn at twice its logical size, 40x32 pixels for a 20x16 icon, and all
    // coordinates below are logical.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(20, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 110));
    // Each triangle is 8 wide and spans y 2 to 14, with its tip at y 8.
    const auto triangle = [&p](qreal left, bool pointsRight) {
        QPainterPath path;
        if (pointsRight) {
            path.moveTo(left, 2);
            path.lineTo(left + 8, 8);
            path.lineTo(left, 14);
        } else {
            path.moveTo(left + 8, 2);
            path.lineTo(left, 8);
            path.lineTo(left + 8, 14);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (Glyph(glyph)) {
    case First:
        p.drawRect(QRectF(4, 2, 2, 12));
        triangle(7, false);
        break;
    case Previous:
        triangle(2, false);
        triangle(10, false);
        break;
    case Pause:
        p.drawRect(QRectF(6, 2, 3, 12));
        p.drawRect(QRectF(11, 2, 3, 12));
        break;
    case Next:
        triangle(2, true);
        triangle(10, true);
        break;
    case Last:
        triangle(5, true);
        p.drawRect(QRectF(14, 2, 2, 12));
        break;
    case Stop:
        p.drawRect(QRectF(5, 3, 10, 10));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

QColor darkenLuma(const QColor& color, int steps) {
    // Qt keeps lightness on a 0..255 scale; the luminance steps are 1/240 of the range.
    const QColor hsl = color.toHsl();
    // Adding 120 before dividing rounds to the nearest step. For example, 25 steps remove
    // (6375+120)/240 = 27 lightness, and the result is clamped to 0..255.
    const int lightness = qBound(0, hsl.lightness() - (steps * 255 + 120) / 240, 255);
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
}

NavBar::NavBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlNavBar"));
    setFixedHeight(kHeight);
    QToolButton** fields[] = {&firstButton_, &previousButton_, &pauseButton_,
                              &nextButton_,  &lastButton_,     &stopButton_};
    for (size_t i = 0; i < kButtons.size(); ++i)
        *fields[i] =
            addButton(kButtons[i].name, kButtons[i].hint, kButtons[i].fromRight, kButtons[i].glyph);
    // A toggle: a screen reader says "Pause, pressed" while the show is paused.
    pauseButton_->setCheckable(true);
}

QToolButton* NavBar::addButton(const char* name, const char* hint, int fromRight, int glyph) {
    // Pause alone gets a ToggleButton, and the constructor makes it checkable afterwards.
    QToolButton* button = glyph == Pause ? new ToggleButton(this) : new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QLatin1String(hint));
    button->setAccessibleName(QLatin1String(hint));
    button->setAutoRaise(true);
    // The show's window keeps the keyboard: Space must step the show, not press a button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setIcon(glyphIcon(glyph));
    button->setIconSize(QSize(20, 16));
    // placeButtons reads this value on every resize.
    button->setProperty("fromRight", fromRight);
    return button;
}

void NavBar::setGradient(const QColor& top, const QColor& bottom) {
    top_ = top;
    bottom_ = bottom;
    update();
}

void NavBar::placeButtons() {
    for (QToolButton* b :
         {firstButton_, previousButton_, pauseButton_, nextButton_, lastButton_, stopButton_})
        b->move(width() - b->property("fromRight").toInt() - kButtonWidth, kButtonTop);
}

void NavBar::resizeEvent(QResizeEvent*) {
    placeButtons();
}

void NavBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    painter.fillRect(rect(), gradient);
}

} // namespace velmix
