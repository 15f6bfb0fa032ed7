#pragma once
// The effect a show runs between its slides, from Global/"TransitionType" and "Transition".
#include "transitions/transition.h"

#include <memory>
#include <QString>

namespace velmix {

class ProjectStore;

// With no stored class: a wipe of 1 millisecond (a cut). Otherwise createTransition with the
// stored settings read into it, or, when the name is unknown, the effect of the class named in
// the stored stream. An unknown name sets `notFound` to "<name>: not found" (cleared
// otherwise). Null only when neither gives an effect: the show then runs without a transition.
std::unique_ptr<TransitionEffect> projectTransition(const ProjectStore& store,
                                                    QString* notFound = nullptr);

} // namespace velmix
