#pragma once
#include <functional>
#include <QStringList>

class QDropEvent;
class QMimeData;
class QWidget;

namespace velmix {

// The local files and folders a drop from a file manager carries (its text/uri-list), as
// absolute paths; empty when it carries none.
QStringList droppedPaths(const QMimeData* mime);

// For drag-enter and drag-move events: accepts the drag when it carries local files.
void acceptFileDrag(QDropEvent* event);
// For the drop event: accepts it and returns its paths when it carries local files.
QStringList takeFileDrop(QDropEvent* event);

// Makes `target` take local files and folders dropped on it (with the two functions above);
// `dropped` gets their paths.
void acceptFileDrops(QWidget* target, std::function<void(const QStringList&)> dropped);

} // namespace velmix
