#pragma once
// Files the editor keeps in the user's own folders (the desktop entry, the MIME file), which the
// user may have taken over: changed them, or made them links into a dotfiles folder. They are
// looked at and replaced without ever following a link, so only a plain file of the editor's own
// is ever replaced, and a link's target is never written.
#include <functional>
#include <QByteArray>
#include <QString>

namespace velmix {

enum class UserFile {
    Absent,
    Ours,  // a plain file whose content `isOurs` recognises
    Other, // a link, a folder, a special file, or a plain file the user made or changed
};

// What lies at `path`, its last name not followed when it is a link; a file larger than any the
// editor writes is Other unread.
UserFile examineUserFile(const QString& path, const std::function<bool(const QByteArray&)>& isOurs);

// Writes the content to a new private file beside `path` and renames it over `path`, unless
// something other than a plain file has taken that name meanwhile. Makes the folder when needed.
bool replaceUserFile(const QString& path, const QByteArray& content);

// Removes `path` when it is a plain file (never what a link names).
bool removeUserFile(const QString& path);

} // namespace velmix
