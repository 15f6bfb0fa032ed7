#pragma once
#include "store/projectstore.h"

#include <QByteArray>
#include <QList>

namespace velmix::test {

// The identifiers of `section` in the order they were first written (a fresh store keeps rows
// in creation order).
QList<QByteArray> keysInWriteOrder(const ProjectStore& store, const QByteArray& section);

} // namespace velmix::test
