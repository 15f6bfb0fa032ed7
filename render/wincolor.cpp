#include "render/wincolor.h"

#include <QGuiApplication>
#include <QPalette>

namespace velmix::render {

namespace {

// Windows COLOR_* indices without a palette role keep the classic Windows values.
QColor systemColor(int index) {
    const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 0:
        return pal.color(QPalette::Button); // COLOR_SCROLLBAR
    case 1:
        return QColor(0, 128, 128); // COLOR_BACKGROUND
    case 2:
        return pal.color(QPalette::Active, QPalette::Highlight); // ACTIVECAPTION
    case 3:
        return pal.color(QPalette::Inactive, QPalette::Mid); // INACTIVECAPTION
    case 4:
        return pal.color(QPalette::Window); // COLOR_MENU
    case 5:
        return pal.color(QPalette::Base); // COLOR_WINDOW
    case 6:
        return pal.color(QPalette::Shadow); // WINDOWFRAME
    case 7:
        return pal.color(QPalette::WindowText); // COLOR_MENUTEXT
    case 8:
        return pal.color(QPalette::Text); // COLOR_WINDOWTEXT
    case 9:
        return pal.color(QPalette::Active, QPalette::HighlightedText); // CAPTIONTEXT
    case 10:
        return pal.color(QPalette::Button); // ACTIVEBORDER
    case 11:
        return pal.color(QPalette::Button); // INACTIVEBORDER
    case 12:
        return pal.color(QPalette::Dark); // APPWORKSPACE
    case 13:
        return pal.color(QPalette::Highlight); // COLOR_HIGHLIGHT
    case 14:
        return pal.color(QPalette::HighlightedText); // HIGHLIGHTTEXT
    case 15:
        return pal.color(QPalette::Button); // COLOR_BTNFACE
    case 16:
        return pal.color(QPalette::Mid); // BTNSHADOW
    case 17:
        return pal.color(QPalette::Disabled, QPalette::WindowText); // GRAYTEXT
    case 18:
        return pal.color(QPalette::ButtonText); // BTNTEXT
    case 19:
        return pal.color(QPalette::Inactive, QPalette::WindowText); // INACTIVECAPTIONTEXT
    case 20:
        return pal.color(QPalette::Light); // BTNHIGHLIGHT
    case 21:
        return pal.color(QPalette::Shadow); // 3DDKSHADOW
    case 22:
        return pal.color(QPalette::Midlight); // 3DLIGHT
    case 23:
        return pal.color(QPalette::ToolTipText); // INFOTEXT
    case 24:
        return pal.color(QPalette::ToolTipBase); // INFOBK
    case 26:
        return pal.color(QPalette::Link); // HOTLIGHT
    case 27:
        return pal.color(QPalette::Active, QPalette::Highlight); // GRADIENTACTIVECAPTION
    case 28:
        return pal.color(QPalette::Inactive, QPalette::Mid); // GRADIENTINACTIVECAPTION
    case 29:
        return pal.color(QPalette::Highlight); // MENUHILIGHT
    case 30:
        return pal.color(QPalette::Window); // MENUBAR
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace

QColor winColor(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    if (value < 0) {
        // 0xFF0000nn: system colour nn; any other negative value has no meaning and draws black.
        if ((bits & 0xFFFFFF00u) != 0xFF000000u)
            return QColor(0, 0, 0);
        QColor c = systemColor(int(bits & 0xFFu));
        c.setAlpha(255);
        return c;
    }
    // The high byte selects palette-relative modes on Windows; the colour is the low 24 bits.
    return QColor(int(bits & 0xFFu), int((bits >> 8) & 0xFFu), int((bits >> 16) & 0xFFu));
}

int32_t toWinColor(const QColor& color) {
    const QColor c = color.toRgb();
    return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

} // namespace velmix::render
