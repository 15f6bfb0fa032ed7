/*
 * Keeps edit fields within kMaxStoredTextBytes of UTF-8. cutToUtf8Bytes walks the text code point
 * by code point, adds each one's UTF-8 length, and returns the longest prefix that fits. The two
 * limitToStoredBytes overloads run it on a line edit's or a memo's change signal and trim the
 * widget's text whenever it runs over.
 */
#include "editor/dialogs/storedtextlimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmix {

namespace {

qsizetype utf8Bytes(char32_t c) {
    // For example U+0041 takes 1 byte, U+00E9 2, U+20AC 3 and U+1F600 4.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A lone surrogate is not a pair: it is taken as a single unit below 0x10000 and counted
        // as 3 bytes.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        bytes += utf8Bytes(c);
        // The cut falls before the character that overflows, never inside a pair. With maxBytes 4,
        // U+0041 U+00E9 U+20AC sums 1, 3, 6 and leaves the first two.
        if (bytes > maxBytes)
            return text.left(i);
        i += pair ? 2 : 1;
    }
    return text;
}

void limitToStoredBytes(QLineEdit* field) {
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        const QString cut = cutToUtf8Bytes(text, kMaxStoredTextBytes);
        // Only a cut shortens the text; the cursor is clamped to the new end. The setText call
        // fires textChanged again, but the trimmed text fits, so that second pass changes nothing.
        if (cut.size() != text.size()) {
            const int cursor = std::min<int>(field->cursorPosition(), int(cut.size()));
            field->setText(cut);
            field->setCursorPosition(cursor);
        }
    });
}

void limitToStoredBytes(QPlainTextEdit* memo, std::function<QString(const QString&)> stored) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, stored] {
        const QString text = memo->toPlainText();
        const QString storedText = stored(text);
        const QString storedCut = cutToUtf8Bytes(storedText, kMaxStoredTextBytes);
        if (storedCut.size() == storedText.size())
            return;
        // Each line break is stored as two characters: count them back to the memo's text.
        qsizetype keep = 0;
        // keep counts the memo's characters while their stored length, with two per line break, is
        // still within the stored cut.
        for (qsizetype s = 0; keep < text.size() && s < storedCut.size(); ++keep)
            s += text[keep] == QLatin1Char('\n') ? 2 : 1;
        // When the last kept character is a line break whose two stored characters would run past
        // the cut, it is dropped as well.
        if (keep > 0 && text[keep - 1] == QLatin1Char('\n') &&
            stored(text.left(keep)).size() > storedCut.size())
            --keep;
        const QSignalBlocker block(memo);
        memo->setPlainText(text.left(keep));
        memo->moveCursor(QTextCursor::End);
    });
}

} // namespace velmix
