#pragma once
// Writing a whole file so that it is never left cut short where the folder allows it: the bytes
// go to a temporary file in the target's folder, which is flushed to disk and renamed over the
// target only when complete; in a folder that allows no new file, in place (openForSaving).
#include <initializer_list>
#include <QByteArray>
#include <QString>

namespace velmix {

// Replaces the file with the parts, one after another. An existing file keeps its permissions.
// Throws velmix::Error naming the file; on failure the target is left as it was, unless it was
// written in place.
void writeFileParts(const QString& fileName, std::initializer_list<QByteArray> parts);

} // namespace velmix
