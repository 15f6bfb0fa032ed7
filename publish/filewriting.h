#pragma once
// Writing a whole file so that it is never left cut short: the bytes go to a temporary file in
// the target's folder, which is flushed to disk and renamed over the target only when complete.
#include <initializer_list>
#include <QByteArray>
#include <QString>

namespace velmix {

// Replaces the file with the parts, one after another. An existing file keeps its permissions.
// Throws velmix::Error naming the file; on failure the target is left as it was.
void writeFileParts(const QString& fileName, std::initializer_list<QByteArray> parts);

} // namespace velmix
