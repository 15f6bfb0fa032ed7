#pragma once
#include "store/tdmslides.h"

#include <QByteArray>
#include <QList>

namespace velmix::test {

// The identifiers of `section` in the order they were first written (a fresh store keeps rows
// in creation order).
QList<QByteArray> keysInWriteOrder(const TdmSlides& store, const QByteArray& section);

} // namespace velmix::test
