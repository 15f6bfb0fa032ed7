#pragma once
// A slide's motion in whole numbers: the start and the end rectangle (left, top, width, height)
// in ten-thousandths of the picture, as the slide record stores them, and as readable text with
// the easing's name, e.g. "0 0 10000 10000 2500 2500 5000 5000 smooth" (what `velmix-cli info`
// and `dump` show). Easings: "linear", "smooth", "hold".
#include "effects/motion.h"

#include <array>
#include <optional>
#include <QByteArray>

namespace velmix {

inline constexpr int kMotionUnits = 10000;
using MotionUnits = std::array<int, 8>;

// The rectangles kept inside the picture, rounded to ten-thousandths.
MotionUnits motionUnits(const fx::Motion& motion);
// None when a number lies outside 0..10000; the rectangles come back kept inside the picture.
std::optional<fx::Motion> motionFromUnits(const MotionUnits& units, fx::Easing easing);

QByteArray motionToText(const fx::Motion& motion);
// Strict: nothing but that form parses.
std::optional<fx::Motion> motionFromText(const QByteArray& text);

} // namespace velmix
