#pragma once
// A file written beside its target and renamed over it only when complete: a failed or cancelled
// export leaves neither a partial file nor a damaged older one.
//
// The target's folder and the partial file are each opened once and used through their
// descriptors from then on, so the file written is the file renamed, even when names in the
// folder change meanwhile. The partial file holds a lock while it is open; a "<target>.<hex>.part"
// without one is the leftover of an export that died (a crash, a kill) and is removed by the next
// export into that folder.
#include <QByteArray>
#include <QString>

namespace velmix::video {

class PartialFile {
public:
    // Creates "<target>.<random>.part" in the target's folder, after removing the folder's
    // leftovers (see removeLeftovers). Throws velmix::Error naming the target when the folder
    // cannot take a file.
    explicit PartialFile(const QString& target);
    // Removes the partial file unless it was committed.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Where the partial file was made (its folder may have been renamed since).
    const QString& path() const { return path_; }
    // The open partial file, for writing and reading back.
    int descriptor() const { return fd_; }
    // Flushes the file to the disk and renames it over the target (replacing a file of that
    // name). Throws.
    void commit();

private:
    QString target_;
    QString path_;
    QByteArray name_;       // the partial file's name in the folder
    QByteArray targetName_; // the target's name in the folder
    int folder_ = -1;
    int fd_ = -1;
    bool committed_ = false;
};

// Removes from the open folder the partial files that no export is writing any more: regular
// files of this user named "<name>.<8 hex digits>.part" whose lock nobody holds, when `<name>` is
// `targetName` or the file was last written more than a day ago. Returns how many went.
int removeLeftovers(int folder, const QByteArray& targetName);

} // namespace velmix::video
