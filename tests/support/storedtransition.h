#pragma once
// Puts a transition into a project as a saved project holds it: the class name and, when given,
// its settings stream; the project then counts as unchanged.
#include "store/projectstore.h"
#include "store/schema.h"

namespace velmix::test {

inline void storeTransition(ProjectStore& s, const QByteArray& type, const QByteArray& stream) {
    schema::write(s, schema::kGlobal, schema::TransitionType, type);
    if (!stream.isEmpty())
        schema::write(s, schema::kGlobal, schema::Transition, stream);
    s.setModified(false);
}

} // namespace velmix::test
