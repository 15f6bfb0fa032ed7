#pragma once
// What the canvas area shows while the project has no slides: how to add the first pictures.
// Files and folders dropped on it are handed on as the canvas and the strip hand on theirs.
#include <QLabel>
#include <QStringList>

namespace velmix {

inline constexpr char kEmptyProjectHint[] =
    "Add pictures with Edit \u25b8 Add Slides, or drop photos or a folder here";

class EmptyProjectHint : public QLabel {
    Q_OBJECT
public:
    explicit EmptyProjectHint(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& paths);
};

} // namespace velmix
