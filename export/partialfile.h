#pragma once
// A file written beside its target and renamed over it only when complete: a failed or cancelled
// export leaves neither a partial file nor a damaged older one.
#include <QString>

namespace velmix::video {

class PartialFile {
public:
    // Creates "<target>.<random>.part" in the target's folder. Throws velmix::Error naming the
    // target when the folder cannot take a file.
    explicit PartialFile(const QString& target);
    // Removes the partial file unless it was committed.
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& path() const { return path_; }
    // Renames the partial file over the target (replacing a file of that name). Throws.
    void commit();

private:
    QString target_;
    QString path_;
    bool committed_ = false;
};

} // namespace velmix::video
