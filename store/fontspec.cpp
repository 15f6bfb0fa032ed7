/*
 * Writes and parses the project's font text: name, colour and size, then optional style words,
 * each field after a comma and one blank.
 */
#include "fontspec.h"
#include "errors.h"

namespace velmix {

QByteArray fontToText(const FontSpec& font) {
    QByteArray text =
        font.name + ", " + QByteArray::number(font.color) + ", " + QByteArray::number(font.size);
    if (font.bold)
        text += ", BOLD";
    if (font.italic)
        text += ", ITALIC";
    if (font.underline)
        text += ", UNDERLINE";
    if (font.strikeout)
        text += ", STRIKEOUT";
    return text;
}

int32_t parseWholeNumber(const QByteArray& text) {
    // Leading blanks and a sign are accepted; anything after the digits is not.
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const qsizetype digitsStart = i;
    int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Stopping once past 2^32 keeps the value from overflowing; i then stays short of the end,
        // so the text is rejected below.
        if (value > int64_t(1) << 32)
            break;
        ++i;
    }
    const int64_t signedValue = negative ? -value : value;
    // Rejected: no digits, anything after them (a trailing blank too), or a value outside int32; "
    // -5" gives -5.
    if (i == digitsStart || i != text.size() || signedValue < INT32_MIN || signedValue > INT32_MAX)
        throw ConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return int32_t(signedValue);
}

void fontFromText(const QByteArray& text, FontSpec& font) {
    // Built apart and assigned only at the end, so a thrown ConvertError leaves `font` as it was.
    FontSpec parsed; // 8-point Arial, window-text colour, no style
    qsizetype comma = text.indexOf(',');
    if (comma < 0) {
        font = parsed;
        return;
    }
    parsed.name = text.left(comma);
    QByteArray rest = text.mid(comma + 2); // the comma and the blank after it

    comma = rest.indexOf(',');
    // Without a second comma the colour text is empty and throws, so "Arial, 255" is rejected.
    parsed.color = parseWholeNumber(comma < 0 ? QByteArray() : rest.left(comma));
    rest = comma < 0 ? QByteArray() : rest.mid(comma + 2);

    comma = rest.indexOf(',');
    const QByteArray sizeText = comma < 0 ? rest : rest.left(comma);
    try {
        parsed.size = parseWholeNumber(sizeText);
    } catch (const ConvertError&) {
        parsed.size = 8;
    }
    if (comma >= 0) {
        // Styles are looked for only after a third comma, anywhere in the rest and in any order.
        parsed.bold = rest.contains("BOLD");
        parsed.italic = rest.contains("ITALIC");
        parsed.underline = rest.contains("UNDERLINE");
        parsed.strikeout = rest.contains("STRIKEOUT");
    }
    font = parsed;
}

} // namespace velmix
