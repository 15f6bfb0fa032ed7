#pragma once
// The show as the page reads it: one script that sets `window.velmixShow` to the settings, the
// order and the transition, so it loads from file:// where fetching a JSON file is refused.
#include "webshow/slideschedule.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace velmix {
class ProjectStore;
class TransitionEffect;
} // namespace velmix

namespace velmix::web {

struct ShowData {
    QString title;
    QSize size;
    int seconds = 0; // 0: slides wait for the user
    bool titleHold = false;
    bool restart = true;
    bool navBar = false;
    bool musicLoop = true;
    bool musicSync = false;
    QStringList music; // URLs relative to the page, or data: URLs in a single page
    int slideCount = 0;
    QByteArray pictureType; // "image/jpeg" or "image/png"
    // The effect of every change: none (-1) means cuts.
    int effectKind = -1;
    int milliseconds = 0;
    QList<int> effectValues;
    // For the random effect, the kind each change into slide i uses (chosen at export; -1 for
    // a change without the random effect).
    QList<int> changeKinds;
    quint32 seed = 0;
    // Each slide's own time, transition and motion; empty when no slide has any.
    QList<SlideSchedule> slides;
};

// The settings the player reads, the effect's values and, for the random effect, its choices
// drawn from `seed` in the order the show first plays: slide 1, 2, ..., then the change back to
// slide 0. The show's random effect draws all its choices from one generator; a slide's own
// random transition draws its one choice from a generator of its own started at `seed`.
ShowData readShow(const ProjectStore& store, const TransitionEffect* effect, QSize size,
                  int slideCount, quint32 seed);

// "window.velmixShow = {...};" with the show's data as JSON.
QByteArray showScript(const ShowData& show);

} // namespace velmix::web
