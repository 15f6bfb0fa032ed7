/*
 * Turns local files and folders dropped on a widget into absolute paths. acceptFileDrag and
 * takeFileDrop accept an event only when droppedPaths finds some, and acceptFileDrops installs a
 * filter that calls both and hands the paths to a callback.
 */
#include "editor/widgets/droppedfiles.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace velmix {

namespace {

class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget* target, std::function<void(const QStringList&)> dropped)
        : QObject(target), dropped_(std::move(dropped)) {}

protected:
    // Drag-enter, drag-move and drop are swallowed even when nothing is accepted, so the target
    // never handles them itself; other events pass on.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            acceptFileDrag(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::Drop:
            if (const QStringList paths = takeFileDrop(static_cast<QDropEvent*>(event));
                !paths.isEmpty())
                dropped_(paths);
            return true;
        default:
            return false;
        }
    }

private:
    std::function<void(const QStringList&)> dropped_;
};

} // namespace

QStringList droppedPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    // Non-local URLs and empty local paths are skipped, so a drop of only web links gives an empty
    // list.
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

namespace velmix {

void acceptFileDrops(QWidget* target, std::function<void(const QStringList&)> dropped) {
    // Without this the widget gets no drag events for the filter to see; the filter is parented to
    // target and goes with it.
    target->setAcceptDrops(true);
    target->installEventFilter(new FileDropFilter(target, std::move(dropped)));
}

} // namespace velmix
