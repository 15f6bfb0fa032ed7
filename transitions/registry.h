#pragma once
// The transition registry: the twenty effect classes by their exact, case-sensitive names.
#include "transitions/transition.h"

#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>

namespace velmix {

// The twenty class names, in the registry's order.
const QList<QByteArray>& transitionClassNames();

// A new effect of the class named exactly so (letter case included) with its default settings
// and Milliseconds 0, or null. "None" is not a class name here: this is what component
// streams name.
std::unique_ptr<TransitionEffect> createTransitionClass(const QByteArray& className);

// The registry as the editor and the player use it: a class name of the table, or "None" for
// the wipe, gives a new effect with Milliseconds 1500. An unknown name gives null and, when
// `error` is given, the message "<name>: not found". The message box that shows it belongs
// to the caller (transitions/ui/transitioncommands.h has the editor's variant that shows it).
std::unique_ptr<TransitionEffect> createTransition(const QByteArray& name,
                                                   QString* error = nullptr);

// The name people read for a class: "TWaterfallTransition" -> "Waterfall".
QString transitionDisplayName(const QByteArray& className);

// "<name>: not found".
QString transitionNotFoundMessage(const QByteArray& name);

inline constexpr int kCreatedMilliseconds = 1500;

} // namespace velmix
