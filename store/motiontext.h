#pragma once
// A slide's motion in its stored text form (the slide section's "Motion" key): the start and the
// end rectangle in ten-thousandths of the picture, then the easing, e.g.
// "0 0 10000 10000 2500 2500 5000 5000 smooth". Easings: "linear", "smooth", "hold".
#include "effects/motion.h"

#include <optional>
#include <QByteArray>

namespace velmix {

QByteArray motionToText(const fx::Motion& motion);
// Strict: nothing but that form parses; the rectangles come back kept inside the picture.
std::optional<fx::Motion> motionFromText(const QByteArray& text);

} // namespace velmix
