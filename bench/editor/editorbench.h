#pragma once
// A real editor for benchmarks: settings and file association in a temporary folder.
#include "editor/editor.h"

#include <memory>
#include <QStringList>
#include <QTemporaryDir>

namespace velmix::bench {

struct BenchEditor {
    BenchEditor();
    QTemporaryDir home;
    std::unique_ptr<Editor> editor;
};

// Headless unless a platform is asked for; call before the application object exists.
void useOffscreenUnlessSet();
// Where the generated photos are kept: the first argument, or a folder in the temp folder.
QString photoFolder(int argc, char** argv);

// `count` files named photo000.jpg ... in `folder`, links to `distinct` generated 12-MP
// photos (the decoding costs the same; the disk holds the distinct ones only).
QStringList ensurePhotoSet(const QString& folder, int count, int distinct);

} // namespace velmix::bench
