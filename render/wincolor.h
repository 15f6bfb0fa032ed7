#pragma once
#include <cstdint>
#include <QColor>

namespace velmix::render {

// Turns a colour in the Windows encoding into the colour to draw with. A value of 0x00BBGGRR is
// that colour; a negative value is a system-colour code (0xFF0000nn, nn being the Windows
// COLOR_* index, e.g. -16777201 for the button face) and gives the current application
// palette's colour for that role, so the slide follows the desktop theme.
// A code whose index names no system colour draws black, as Windows does.
QColor winColor(int32_t value);

// The inverse for plain colours: 0x00BBGGRR of `color` (alpha ignored).
int32_t toWinColor(const QColor& color);

} // namespace velmix::render
