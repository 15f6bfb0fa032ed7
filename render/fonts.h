#pragma once
#include "store/fontspec.h"

#include <QFont>
#include <QString>

namespace velmix::render {

// The screen resolution every stored point size is converted at, whatever the real screen says,
// so a caption measures the same in the editor, the player and the command line.
inline constexpr int kFontDpi = 96;

// The font a stored font text stands for: face, size in points at 96 dpi, styles (the colour is
// drawn separately; see winColor). A face missing on this machine is replaced by an installed
// face with the same metrics where one exists (Arial -> Liberation Sans, Times New Roman ->
// Liberation Serif, Courier New -> Liberation Mono, Verdana -> DejaVu Sans, Tahoma -> DejaVu
// Sans Condensed, ...), so wrapped captions break where they broke on Windows. A size of 0 draws
// at the default 8 points.
QFont toQFont(const FontSpec& spec);

// The installed family that draws `face` (the face itself when it is installed).
QString resolveFamily(const QString& face);

} // namespace velmix::render
