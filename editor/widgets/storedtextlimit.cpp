/*
 * Keeps a field's text within kMaxStoredTextBytes of UTF-8. On each change it measures the excess,
 * removes it just before the cursor, then cuts from the end if that was not enough, and puts the
 * cursor back where the shorter text allows.
 */
#include "editor/widgets/storedtextlimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmix {

namespace {

qsizetype utf8Bytes(char32_t c) {
    // UTF-8 length by code point: U+0041 takes 1 byte, U+00E9 2, U+20AC 3, and anything from
    // U+10000 up 4.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        bytes += utf8Bytes(c);
        // Example: "aé€" with maxBytes 4 sums 1, 3, then 6, so the cut keeps "aé"; a surrogate
        // pair is counted and kept or dropped as one.
        if (bytes > maxBytes)
            return text.left(i);
        i += pair ? 2 : 1;
    }
    return text;
}

// Takes the excess out just before `cursor` (what was typed or pasted last), then from the end.
// `bytesOf` gives a character's stored size.
QString cutBeforeCursor(QString text, qsizetype excess, int& cursor) {
    while (excess > 0 && cursor > 0) {
        const bool pair =
            cursor > 1 && text[cursor - 1].isLowSurrogate() && text[cursor - 2].isHighSurrogate();
        const int width = pair ? 2 : 1;
        const QStringView c(text.constData() + cursor - width, width);
        // A line break counts 2 because it is stored as "\r\n". Removal can overshoot: an excess
        // of 10 taken in 3-byte characters removes 4 of them, 12 bytes.
        excess -= c == QLatin1String("\n") ? 2 : c.toUtf8().size();
        text.remove(cursor - width, width);
        cursor -= width;
    }
    return text;
}

void limitToStoredBytes(QLineEdit* field) {
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        const qsizetype excess = text.toUtf8().size() - kMaxStoredTextBytes;
        if (excess <= 0)
            return;
        int cursor = field->cursorPosition();
        const QString cut =
            cutToUtf8Bytes(cutBeforeCursor(text, excess, cursor), kMaxStoredTextBytes);
        // setText emits textChanged again, but the cut text has no excess, so that second run
        // returns at once.
        field->setText(cut);
        field->setCursorPosition(std::min<int>(cursor, int(cut.size())));
    });
}

void limitToStoredBytes(QPlainTextEdit* memo, std::function<QString(const QString&)> stored) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, stored] {
        const QString text = memo->toPlainText();
        const qsizetype excess = stored(text).toUtf8().size() - kMaxStoredTextBytes;
        if (excess <= 0)
            return;
        int cursor = memo->textCursor().position();
        QString cut = cutBeforeCursor(text, excess, cursor);
        while (stored(cut).toUtf8().size() > kMaxStoredTextBytes) // the cursor was at the start
            cut.chop(1);
        // Blocked so that setting the cut text does not run this handler again.
        const QSignalBlocker block(memo);
        memo->setPlainText(cut);
        QTextCursor at = memo->textCursor();
        at.setPosition(std::min<int>(cursor, int(cut.size())));
        memo->setTextCursor(at);
    });
}

} // namespace velmix
