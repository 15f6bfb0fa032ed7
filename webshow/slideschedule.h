#pragma once
// Each slide's own time, transition and motion as the web show and the Windows show program
// carry them: the "slides" list of the show's settings, written only when some slide has one of
// them, so a show without them exports the same settings as before.
//
// Every entry is optional: an absent "seconds" means the show's "Seconds", an absent "effect"
// the show's effect (kind -1: a cut), an absent "motion" a still picture.
#include "effects/motion.h"

#include <optional>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace velmix {
class ProjectStore;
class TransitionEffect;
} // namespace velmix

namespace velmix::web {

// An effect as the page and the Windows player run it: kind -1 is a cut.
struct ChangeEffect {
    int kind = -1;
    int milliseconds = 0;
    QList<int> values; // the settings after "Milliseconds", in stream order
};

// The effect a player runs for `effect` (null: cuts).
ChangeEffect changeEffectOf(const TransitionEffect* effect);

struct SlideSchedule {
    std::optional<int> seconds;         // 0 waits for the user
    std::optional<ChangeEffect> effect; // the slide's own transition, or a cut
    std::optional<fx::Motion> motion;
    // Where a moving slide's layers lie (webshow/motionlayers.h); empty for a flat frame, also
    // when a slide's motion could not be drawn in layers.
    QJsonObject layers;
};

// The slides' own settings, in show order. A stored transition class that does not exist falls
// back to the class its settings name, and else to the show's transition; an unreadable slide
// record gives the show's settings.
QList<SlideSchedule> readSlideSchedules(const ProjectStore& store,
                                        const QList<QByteArray>& sections);

// True when any slide has a setting of its own.
bool hasOwnSettings(const QList<SlideSchedule>& slides);

// The "slides" list; each entry an object with only the settings the slide has.
QJsonArray slideSchedulesJson(const QList<SlideSchedule>& slides);

// A motion as the players read it: the two rectangles in ten-thousandths of the picture, then
// the easing's number (fx::Easing's order).
QJsonArray motionJson(const fx::Motion& motion);

} // namespace velmix::web
