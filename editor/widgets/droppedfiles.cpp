#include "editor/widgets/droppedfiles.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace velmix {

QStringList droppedPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << QFileInfo(url.toLocalFile()).absoluteFilePath();
    return paths;
}

void acceptFileDrag(QDropEvent* event) {
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

QStringList takeFileDrop(QDropEvent* event) {
    const QStringList paths = droppedPaths(event->mimeData());
    if (!paths.isEmpty())
        event->acceptProposedAction();
    return paths;
}

} // namespace velmix
