#pragma once
// The binary component stream an effect is stored in ("Transition" in the project):
//   "TPF0", class name and component name (each a length byte and its characters; the
//   component name is empty), the stored properties (length-prefixed name, one value-type byte
//   and the value), a zero byte ending the properties and a zero byte ending the (empty) list of
//   children. Integers take the smallest of 1, 2 or 4 bytes (types 2, 3, 4), enumerations are
//   identifiers (type 7), booleans the bare types 8 and 9. Milliseconds is stored when not 0,
//   every other setting always.
#include "transitions/transition.h"

#include <memory>
#include <QByteArray>
#include <QString>

namespace velmix {

QByteArray writeTransitionStream(const TransitionEffect& effect);

// Reads a stream into an existing effect: only the stored properties that the effect knows by
// name and type change; unknown properties (and known ones of another type) are skipped, so a
// stream of another class carries over what the two share. When the stream cannot be read
// (not a component stream, cut short, an unknown value type), the effect falls back on its
// class's defaults with Milliseconds 1500 and false is returned with the reason in `error`.
// Never throws.
bool readTransitionStream(const QByteArray& stream, TransitionEffect& effect,
                          QString* error = nullptr);

// Creates the effect of the class named in the stream and reads the stream into it. Null when
// the stream names no known class or cannot be read as far as its class name.
std::unique_ptr<TransitionEffect> readTransitionStream(const QByteArray& stream,
                                                       QString* error = nullptr);

// The class name stored in a stream, or empty when the stream does not start like one.
QByteArray transitionStreamClassName(const QByteArray& stream);

} // namespace velmix
