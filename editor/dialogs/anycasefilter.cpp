/*
 * Turns extensions into file-dialog patterns that spell each letter as a [lowerUpper] class, and
 * joins them into "Title (patterns)" filter strings. The music list and its filter are built on
 * these two helpers.
 */
#include "editor/dialogs/anycasefilter.h"

namespace velmix {

QString anyCasePattern(const QString& extension) {
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        // Every dot is dropped, so ".mp3" and "mp3" give the same pattern after the leading "*.".
        if (c == u'.')
            continue;
        const QChar lower = c.toLower(), upper = c.toUpper();
        // Digits and other caseless characters go in as they are, so ".mp3" gives "*.[mM][pP]3".
        if (lower == upper)
            pattern += c;
        else
            pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    }
    return pattern;
}

QString anyCaseFilter(const QString& title, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << anyCasePattern(ext);
    return QStringLiteral("%1 (%2)").arg(title, patterns.join(QLatin1Char(' ')));
}

const QStringList& musicExtensions() {
    static const QStringList list = {QStringLiteral(".wav"), QStringLiteral(".mp3"),
                                     QStringLiteral(".wma"), QStringLiteral(".ogg"),
                                     QStringLiteral(".oga"), QStringLiteral(".flac"),
                                     QStringLiteral(".m4a"), QStringLiteral(".aac")};
    return list;
}

QString musicFileFilter() {
    // The ";;" separator adds "All Files" as a second entry in the dialog's filter list.
    return anyCaseFilter(QStringLiteral("Music Files"), musicExtensions()) +
           QStringLiteral(";;All Files (*)");
}

} // namespace velmix
