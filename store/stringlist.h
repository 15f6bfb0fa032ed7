#pragma once
#include <QByteArray>
#include <QList>

namespace velmix {

// Each entry followed by CR LF.
QByteArray stringListToText(const QList<QByteArray>& list);

// Splits at CR, LF or CR LF; a break at the very end adds no empty entry.
QList<QByteArray> stringListFromText(const QByteArray& text);

} // namespace velmix
