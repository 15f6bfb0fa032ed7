#pragma once
// A slide's own display time and motion as the players read them, and their writers, through the
// slide's record (store/sliderecord.h). Both are absent unless the user set them; an absent or
// unreadable record falls back to the project's (a show from other hands must play, not fail).
// A writer keeps the record's other settings.
#include "effects/motion.h"
#include "store/projectstore.h"

#include <optional>

namespace velmix {

// The slide's own time when it has one (0: waits for the user).
std::optional<int32_t> ownSlideSeconds(const ProjectStore& store, const QByteArray& section);
// How long the slide shows: its own time, else Global "Seconds". 0 (or less) waits.
int32_t slideSeconds(const ProjectStore& store, const QByteArray& section);
// Sets the slide's own time, or takes it away for none (or a negative time).
void writeSlideSeconds(ProjectStore& store, const QByteArray& section,
                       std::optional<int32_t> seconds);

// The slide's motion; none when it has none.
std::optional<fx::Motion> slideMotion(const ProjectStore& store, const QByteArray& section);
// Sets the slide's motion, or takes it away for none.
void writeSlideMotion(ProjectStore& store, const QByteArray& section,
                      const std::optional<fx::Motion>& motion);

} // namespace velmix
