#pragma once
#include <QString>

namespace velmix {

// The open-picture dialogs' filter: "Common Graphic Files" with every picture type the decoder
// reads, then "All Files".
QString pictureFileFilter();

} // namespace velmix
