/*
 * Keeps what follows the later of a path's last slash or backslash.
 */
#include "schema.h"

namespace velmix::schema {

QByteArray fileNamePart(const QByteArray& path) {
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

} // namespace velmix::schema
