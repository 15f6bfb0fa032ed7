#include "render/fonts.h"

#include "store/text.h"

#include <algorithm>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace velmix::render {

namespace {

// Windows faces that old projects name, each with installed faces of matching widths in order
// of preference (fonts-liberation2, fonts-dejavu-core and fonts-dejavu-extra on Debian).
const QHash<QString, QStringList>& substitutes() {
    static const QHash<QString, QStringList> table = {
        {"arial", {"Liberation Sans", "Arimo"}},
        {"helvetica", {"Liberation Sans", "Arimo"}},
        {"ms sans serif", {"Liberation Sans"}},
        {"microsoft sans serif", {"Liberation Sans"}},
        {"arial narrow", {"Liberation Sans Narrow", "Liberation Sans"}},
        {"times new roman", {"Liberation Serif", "Tinos"}},
        {"times", {"Liberation Serif"}},
        {"ms serif", {"Liberation Serif"}},
        {"courier new", {"Liberation Mono", "Cousine"}},
        {"courier", {"Liberation Mono"}},
        {"verdana", {"DejaVu Sans"}},
        {"tahoma", {"DejaVu Sans Condensed", "DejaVu Sans"}},
        {"segoe ui", {"DejaVu Sans", "Liberation Sans"}},
        {"georgia", {"DejaVu Serif", "Liberation Serif"}},
        {"lucida console", {"DejaVu Sans Mono", "Liberation Mono"}},
    };
    return table;
}

bool installed(const QString& family) {
    // The font database is shared by every thread; looking it up is cheap but not free.
    static QMutex mutex;
    static QHash<QString, bool> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    const bool has = QFontDatabase::hasFamily(family);
    cache.insert(family, has);
    return has;
}

} // namespace

QString resolveFamily(const QString& face) {
    if (face.isEmpty() || installed(face))
        return face;
    const auto it = substitutes().constFind(face.toLower());
    if (it != substitutes().constEnd()) {
        for (const QString& candidate : *it)
            if (installed(candidate))
                return candidate;
    }
    return face; // fontconfig picks its own best match
}

QFont toQFont(const FontSpec& spec) {
    QFont font(resolveFamily(decodeText(spec.name)));
    // Windows turns points into pixels with MulDiv(points, 96, 72), rounding half away from 0.
    // In 64 bits: the size comes from the project file and may be any 32-bit number.
    // Size 0 (only a hand-edited file holds it) is mapped to a default height on Windows; here
    // that is the caption's default size.
    const qint64 points = spec.size == 0 ? FontSpec().size : spec.size;
    const qint64 pixels =
        points >= 0 ? (points * kFontDpi + 36) / 72 : -((-points * kFontDpi + 36) / 72);
    font.setPixelSize(int(std::clamp<qint64>(qAbs(pixels), 1, 2000)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeout);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace velmix::render
