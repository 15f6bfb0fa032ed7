#pragma once
// A slide's own display time and motion as the players read them, and their writers. Both keys
// are absent unless the user set them; an absent or unusable value falls back to the project's
// (a show from other hands must play, not fail).
#include "effects/motion.h"
#include "store/projectstore.h"

#include <optional>

namespace velmix {

// The slide's "SlideSeconds" when it holds one (0: waits for the user); none when absent or
// negative.
std::optional<int32_t> ownSlideSeconds(const ProjectStore& store, const QByteArray& section);
// How long the slide shows: its own time, else Global "Seconds". 0 (or less) waits.
int32_t slideSeconds(const ProjectStore& store, const QByteArray& section);
// Writes "SlideSeconds", or deletes it for none.
void writeSlideSeconds(ProjectStore& store, const QByteArray& section,
                       std::optional<int32_t> seconds);

// The slide's motion; none when absent or not in the stored form.
std::optional<fx::Motion> slideMotion(const ProjectStore& store, const QByteArray& section);
// Writes "Motion", or deletes it for none.
void writeSlideMotion(ProjectStore& store, const QByteArray& section,
                      const std::optional<fx::Motion>& motion);

} // namespace velmix
