#include "transitions/effects/effects.h"

#include "effects/effects.h"

#include <QRandomGenerator>

namespace velmix {

// Another of the effects, picked afresh (and never the same twice in a row) at every run; the
// choice is the pixel library's, from its own generator, seeded here from the system's until
// setSeed() makes the runs repeatable.
const std::vector<PropertyInfo>& RandomTransition::table() {
    static const auto t = withMilliseconds({});
    return t;
}

RandomTransition::RandomTransition() : TransitionEffect(table(), fx::Kind::Random) {
    core().reseed(QRandomGenerator::global()->generate());
}

const char* RandomTransition::chosenClassName() const {
    return fx::kindName(static_cast<const fx::Random&>(core()).chosenKind());
}

} // namespace velmix
