#pragma once
// Where a downloaded installer is saved.
#include <QString>
#include <QUrl>

namespace velmix::update {

// The file name to save the installer under: the page's "mxClientSideName" with any folder part
// (either kind of slash) taken off, so the file can never land outside the download folder.
// When that leaves no usable name, the last part of the download address, and failing that
// "velmix-update".
QString clientFileName(const QString& clientSideName, const QUrl& download);

// A new folder only this user can enter, inside the system's temporary folder, so no other user
// of the machine can put a file of their own where the installer is about to be started from.
// Empty when it cannot be made. It is left in place: the installer runs from it.
QString makePrivateDownloadFolder();

} // namespace velmix::update
