#pragma once
// Which files a folder import adds, and in which order.
#include <QString>
#include <QStringList>

namespace velmix {

// The pictures of `folder` in listing order (by name), hidden and system files included, whose
// lower-cased extension is one of the 13 import types. With `subFolders` a sub-folder's
// pictures come in, depth first, where the sub-folder stands in its parent's listing; a folder
// reached twice (through a link) is listed once. Paths are the folder, "/" and the name.
QStringList picturesInFolder(const QString& folder, bool subFolders);

// Whether `fileName`'s extension (from its last dot, lower-cased) is one of the import types.
bool isImportPicture(const QString& fileName);

} // namespace velmix
