#pragma once
// Project texts are byte strings: what the program writes is UTF-8, what the Windows program
// wrote is in its 8-bit code page. Every text from a project that is shown, measured or used as
// a file name becomes a QString through decodeText(), and every text written goes through
// encodeText(); texts that are only passed along stay bytes, so their bytes never change.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmix {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points
// above U+10FFFF). Pure ASCII is UTF-8.
bool isValidUtf8(QByteArrayView bytes);

// Bytes that are valid UTF-8 are taken as UTF-8; any other text as Windows-1252 (its five
// unassigned bytes as the C1 control characters of the same value).
QString decodeText(QByteArrayView bytes);

// The bytes the program writes for a text: UTF-8.
QByteArray encodeText(const QString& text);

} // namespace velmix
