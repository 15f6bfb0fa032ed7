/*
 * Rewrites each relative glyphs path in a font map as a cleaned absolute path under the map's
 * folder, copying all text between matches unchanged.
 */
#include "render/fontmap.h"

#include <QDir>
#include <QRegularExpression>

namespace velmix::render {

QByteArray resolveFontMapPaths(const QByteArray& map, const QString& mapFolder) {
    static const QRegularExpression glyphs(QStringLiteral("glyphs=\"([^\"]*)\""));
    static const QRegularExpression unwritable(QStringLiteral("[\"&<>]"));
    const QString text = QString::fromUtf8(map);
    QString out;
    qsizetype done = 0;
    for (auto it = glyphs.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString path = match.captured(1);
        if (path.isEmpty() || QDir::isAbsolutePath(path))
            continue;
        const QString absolute = QDir::cleanPath(QDir(mapFolder).absoluteFilePath(path));
        if (absolute.contains(unwritable))
            continue;
        out += QStringView(text).mid(done, match.capturedStart(1) - done);
        out += absolute;
        done = match.capturedEnd(1);
    }
    // When no path was rewritten, the original bytes are returned untouched rather than re-encoded
    // from the decoded text.
    if (done == 0)
        return map;
    out += QStringView(text).mid(done);
    return out.toUtf8();
}

} // namespace velmix::render
