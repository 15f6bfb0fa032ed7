/*
 * Converts between a list of byte strings and lines of text. Joining ends every entry with CR LF,
 * and splitting accepts CR, LF or CR LF.
 */
#include "stringlist.h"

namespace velmix {

QByteArray stringListToText(const QList<QByteArray>& list) {
    QByteArray text;
    qsizetype total = 0;
    for (const QByteArray& entry : list)
        total += entry.size() + 2;
    text.reserve(total);
    for (const QByteArray& entry : list) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

QList<QByteArray> stringListFromText(const QByteArray& text) {
    QList<QByteArray> list;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        list.append(text.mid(start, end - start));
        // CR LF counts as one break, and a lone CR or LF counts as one. For example, a CR CR b
        // gives "a", an empty entry and "b".
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            end += 2;
        else if (end < n)
            ++end;
        start = end;
    }
    return list;
}

} // namespace velmix
