#pragma once
// The editor's transition commands over a project store: "Transitions..." and
// "Clear Transitions", with their dialog and message boxes. What they store is
// document/transitionstorage.h.
#include <memory>
#include <QByteArray>

class QWidget;

namespace velmix {

class ProjectStore;
class TransitionEffect;

// createTransition that shows "<name>: not found" in a message box for an unknown name.
std::unique_ptr<TransitionEffect> createTransition(const QByteArray& name, QWidget* parent);

// The transition editor on the stored effect (the wipe when none is stored): the edited effect
// on OK, null on Cancel. Writes nothing.
std::unique_ptr<TransitionEffect> chooseProjectTransition(const ProjectStore& store,
                                                          QWidget* parent);
// Asks "Ok to remove transitions?"; true on OK.
bool confirmClearTransitions(QWidget* parent);

// "Transitions...": opens the transition editor on the stored effect (the wipe when none is
// stored); OK writes both keys, Cancel writes nothing. Returns true when the keys were written.
bool editProjectTransition(ProjectStore& store, QWidget* parent);

// "Clear Transitions": asks "Ok to remove transitions?"; OK deletes both keys. Returns true
// when they were deleted.
bool clearProjectTransition(ProjectStore& store, QWidget* parent);

} // namespace velmix
