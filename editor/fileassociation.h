#pragma once
// Registers the project file type with the desktop: the MIME type application/x-velmix for
// "*.vlx" and a desktop entry whose command opens such a file in the editor, both in the user's
// data folder ($XDG_DATA_HOME, by default ~/.local/share), with the program's icon; then asks
// the desktop's databases to refresh when their tools are installed. Done at every start; a
// folder that cannot be written is passed over silently.
//
// The user's files stay the user's: the entry and the MIME file are written only where there is
// none, or where the one there is exactly as an editor start wrote it (it carries the
// X-Velmix-Generated marker and nothing else was changed but the program it names). Nothing is
// written through a link, and nothing at all when an installed entry in $XDG_DATA_DIRS already
// starts this program (an earlier editor-written user entry, which would hide it, is removed).
#include <QString>
#include <QStringList>

namespace velmix {

inline constexpr char kProjectMimeType[] = "application/x-velmix";

struct FileAssociation {
    QString programFile; // the editor, full path
    QString dataFolder;  // empty: $XDG_DATA_HOME or ~/.local/share
    // Where installed entries are looked for; empty: $XDG_DATA_DIRS or /usr/local/share:/usr/share.
    QStringList systemDataFolders;
    bool refreshDatabases = true;
};

// Returns false when a file that was due to be written or removed could not be.
bool registerFileAssociation(const FileAssociation& association);

// The desktop entry's and MIME type's text, as written.
QByteArray desktopEntryText(const QString& programFile);
QByteArray mimeTypeText();

} // namespace velmix
