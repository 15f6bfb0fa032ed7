#pragma once
// The show program's account of what it showed. With VELMIX_PLAY_REPORT set the show plays as
// usual and writes one line to the standard output as each slide is shown:
//     shown SECTION: picture 64x48, middle #ff0000
//     shown SECTION: no picture (Image data not found)
// the picture's own size and the colour drawn in the middle of its box, so that scripts and
// tests can check without a screen that the pictures were decoded and drawn.
#include <cstdio>

namespace velmix {

class PlayerWindow;

inline constexpr char kPlayReportVariable[] = "VELMIX_PLAY_REPORT";

// Reports every slide the player shows from now on to `out`.
void reportShownSlides(PlayerWindow& player, FILE* out);

} // namespace velmix
