#pragma once
// The project's transition as the editor and the player use it: the registry with its message
// box, the menu commands "Transitions..." and "Clear Transitions", and the player's effect.
// The two keys are `Global`/"TransitionType" (class name) and `Global`/"Transition" (the
// effect's component stream, transitions/componentstream.h).
#include <memory>
#include <QByteArray>

class QWidget;

namespace velmix {

class ProjectStore;
class TransitionEffect;

// createTransition that shows "<name>: not found" in a message box for an unknown name.
std::unique_ptr<TransitionEffect> createTransition(const QByteArray& name, QWidget* parent);

// "Transitions...": opens the transition editor on the stored effect (the wipe when none is
// stored); OK writes both keys, Cancel writes nothing. Returns true when the keys were written.
bool editProjectTransition(ProjectStore& store, QWidget* parent);

// "Clear Transitions": asks "Ok to remove transitions?"; OK deletes both keys. Returns true
// when they were deleted.
bool clearProjectTransition(ProjectStore& store, QWidget* parent);

// Whether "Clear Transitions" is offered: a transition class is stored.
bool hasProjectTransition(const ProjectStore& store);

// The player's effect for a project: with no stored class a wipe of 1 millisecond; otherwise
// createTransition (showing its message for an unknown name) with the stored settings read into
// it, or, when the name is unknown, the effect of the class named in the stored stream. Null
// only when neither gives an effect: the show then runs without a transition.
std::unique_ptr<TransitionEffect> createPlayerTransition(const ProjectStore& store,
                                                         QWidget* parent);

} // namespace velmix
