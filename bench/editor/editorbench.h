#pragma once
// A real editor for benchmarks: settings and file association in a temporary folder.
#include "editor/editor.h"

#include <memory>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

namespace velmix::bench {

struct BenchEditor {
    BenchEditor();
    QTemporaryDir home;
    std::unique_ptr<Editor> editor;
};

// A left click at `at`, as the mouse gives it.
void click(QWidget* target, QPoint at);

// Headless unless a platform is asked for; call before the application object exists.
void useOffscreenUnlessSet();
// Where the generated photos are kept: the first argument, or a folder in the temp folder.
QString photoFolder(int argc, char** argv);

// `count` files named photo000.jpg ... in `folder`, links to `distinct` generated 12-MP
// photos (the decoding costs the same; the disk holds the distinct ones only).
QStringList ensurePhotoSet(const QString& folder, int count, int distinct);
// `count` files in `setFolder` named photo000 ... with the sources' suffix, links to `sources`
// in turn.
QStringList linkedSet(const QStringList& sources, const QString& setFolder, int count);

struct EditorRound {
    double seconds;    // from the command to the last thumbnail in the strip
    double commandMs;  // the command itself, before the event loop runs again
    double longestGap; // longest time a 5-ms timer waited for the event loop, ms
};
// Adds `folder` (without its sub-folders) to a new project in the editor and waits until the
// strip shows the `expected` pictures' thumbnails.
EditorRound addFolderInEditor(BenchEditor& b, const QString& folder, int expected);

} // namespace velmix::bench
