#pragma once
#include <QWidget>

namespace velmix {

// Puts a window in the middle of the screen it will appear on (the parent's, or the primary).
void centreOnScreen(QWidget& window);

} // namespace velmix
