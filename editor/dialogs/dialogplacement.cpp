/*
 * Centres a window on the available area of its parent's screen, falling back to the primary
 * screen, and leaves it where it is when neither exists.
 */
#include "editor/dialogs/dialogplacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmix {

void centreOnScreen(QWidget& window) {
    const QWidget* parent = window.parentWidget();
    const QScreen* screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace velmix
