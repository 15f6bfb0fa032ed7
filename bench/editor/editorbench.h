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

// `count` files named photo000.jpg ... in `folder`, links to `distinct` generated 12-MP
// photos (the decoding costs the same; the disk holds the distinct ones only).
QStringList ensurePhotoSet(const QString& folder, int count, int distinct);

} // namespace velmix::bench
