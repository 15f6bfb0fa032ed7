#pragma once
// The project's transition in its store: the class name in Global/"TransitionType" and the
// effect's settings as a component stream in Global/"Transition" (transitions/componentstream.h).
// No widgets here: a name that is not a class comes back as a message for the caller to show.
#include <memory>
#include <QByteArray>
#include <QString>

namespace velmix {

class ProjectStore;
class TransitionEffect;

// Whether a transition class is stored, which is when "Clear Transitions" is offered.
bool hasProjectTransition(const ProjectStore& store);

// The effect the transition editor opens on: the stored class with its stored settings, or the
// wipe when none is stored. For a stored name that is no class, `error` receives
// "<name>: not found" and the effect is the class named in the stored stream, or else the wipe.
std::unique_ptr<TransitionEffect> loadEditorTransition(const ProjectStore& store,
                                                       QString* error = nullptr);

// The effect the player runs: with no stored class a wipe of 1 millisecond, so a change is a
// cut; otherwise the stored class with the stored settings read into it. For a stored name that
// is no class, `error` receives "<name>: not found" and the effect is the class named in the
// stored stream. Null only when neither gives an effect: the show then runs without one.
std::unique_ptr<TransitionEffect> loadPlayerTransition(const ProjectStore& store,
                                                       QString* error = nullptr);

// An effect as stored: the class `name` with the settings of `stream` read into it; for a name
// that is no class, `error` receives "<name>: not found" and the effect is the class the stream
// names (null when it names none). The project's and each slide's own transition share it.
std::unique_ptr<TransitionEffect> storedTransition(const QByteArray& name, const QByteArray& stream,
                                                   QString* error = nullptr);

// Writes both keys: the effect's class name and its settings.
void storeProjectTransition(ProjectStore& store, const TransitionEffect& effect);

// Deletes both keys.
void removeProjectTransition(ProjectStore& store);

} // namespace velmix
