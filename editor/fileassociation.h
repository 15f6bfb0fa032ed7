#pragma once
// Registers the project file type with the desktop: the MIME type application/x-velmix for
// "*.vlx" and a desktop entry whose command opens such a file in the editor, both in the user's
// data folder ($XDG_DATA_HOME, by default ~/.local/share), with the program's icon; then asks
// the desktop's databases to refresh when their tools are installed. Done at every start; a
// folder that cannot be written is passed over silently.
#include <QString>

namespace velmix {

inline constexpr char kProjectMimeType[] = "application/x-velmix";

struct FileAssociation {
    QString programFile; // the editor, full path
    QString dataFolder;  // empty: $XDG_DATA_HOME or ~/.local/share
    bool refreshDatabases = true;
};

// Returns whether every file was written.
bool registerFileAssociation(const FileAssociation& association);

// The desktop entry's and MIME type's text, as written.
QByteArray desktopEntryText(const QString& programFile);
QByteArray mimeTypeText();

} // namespace velmix
