#pragma once
// Moving one picture in over the other along a direction, for the push and the slide.
#include "transitions/transition.h"

namespace velmix {

// The new picture enters from the side opposite `direction` and has travelled `offset`
// pixels; the old picture is moved by `oldOffset` pixels the same way (the offset for a push,
// 0 for a slide, where it stays put).
void shiftFrame(const FrameContext& f, int direction, int offset, int oldOffset);

} // namespace velmix
