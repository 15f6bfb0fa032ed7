#pragma once
// Where the editor keeps a downloaded installer until it has been started.
#include <QString>
#include <utility>

namespace velmix::update {

// The folder holding the installers' folders: "velmix/installers" in the user's cache folder
// ($XDG_CACHE_HOME, by default ~/.cache), not the shared temporary folder, which may forbid
// running programs and which nobody cleans.
QString defaultInstallerFolders();

// A new folder only this user may enter (0700) inside `installerFolders`, which is made (0700)
// when missing and refused when it is a link, another user's or writable by others. Empty, with
// the reason, when it cannot be made. It is left in place: the installer runs from it.
QString makeInstallerFolder(const QString& installerFolders, QString* why = nullptr);

// Marks an installer's folder as in use for as long as it lives (a shared lock on the folder), so
// that another instance starting meanwhile leaves it alone.
class FolderInUse {
public:
    FolderInUse() = default;
    explicit FolderInUse(const QString& folder);
    FolderInUse(FolderInUse&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderInUse& operator=(FolderInUse&& other) noexcept;
    ~FolderInUse();

private:
    int fd_ = -1;
};

// Removes the folders earlier runs left inside `installerFolders` with their installers (links
// are removed, never followed), except those still in use. Meant for the program's start: by
// then those installers ran.
void removeLeftoverInstallerFolders(const QString& installerFolders);

} // namespace velmix::update
