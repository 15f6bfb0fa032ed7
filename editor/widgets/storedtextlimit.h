#pragma once
// The store keeps at most 500 bytes (UTF-8) of a text. Fields holding such a text cut it there
// as the user types or pastes, so what is stored is what the field shows.
#include <functional>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace velmix {

inline constexpr qsizetype kMaxStoredTextBytes = 500;

// The longest start of `text` whose UTF-8 form holds at most `maxBytes` (never half a character).
QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes);

void limitToStoredBytes(QLineEdit* field);
// `stored` gives the text as it is stored (a memo's line breaks become "\r\n").
void limitToStoredBytes(QPlainTextEdit* memo, std::function<QString(const QString&)> stored);

} // namespace velmix
