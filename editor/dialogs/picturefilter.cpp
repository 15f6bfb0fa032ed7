#include "editor/dialogs/picturefilter.h"

#include "render/picturedecoder.h"

#include <QStringList>

namespace velmix {

QString pictureFileFilter() {
    QStringList patterns;
    for (const QString& ext : render::pictureExtensions())
        patterns << QLatin1Char('*') + ext << QLatin1Char('*') + ext.toUpper();
    return QStringLiteral("Common Graphic Files (%1);;All Files (*)").arg(patterns.join(' '));
}

} // namespace velmix
