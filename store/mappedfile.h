#pragma once
// A file mapped read-only into memory that survives being shortened by another program.
//
// Reading a mapped page that lies past the file's end (the file was cut while mapped) raises
// SIGBUS. Every MappedFile is registered with one process-wide SIGBUS handler that, for an address
// inside a registered mapping, replaces the mapping from that page to its end with zero-filled
// memory and records where the file was cut; the read then goes on and sees zeros instead of
// ending the program. Readers copy what they need out of the mapping and ask intact() afterwards:
// bytes at or past the cut are not the file's.
#include <memory>
#include <QString>
#include <string>

namespace velmix {

class MappedFile {
public:
    // Maps the whole file; throws velmix::Error when it cannot be opened or mapped (an empty
    // file, a pipe or a device is not mapped either).
    static std::shared_ptr<const MappedFile> open(const QString& fileName);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return data_; }
    qint64 size() const { return size_; }
    const QString& fileName() const { return fileName_; }

    // Whether [bytes, bytes + count) lies inside the mapping.
    bool contains(const char* bytes, qint64 count) const;
    // Whether [bytes, bytes + count) still holds the file's bytes as they were when it was
    // mapped: false once the file was found cut at or before the range's end, or written since
    // (its modification time changed; a file replaced by renaming another over it is not
    // written: the mapping keeps the old one).
    bool intact(const char* bytes, qint64 count) const;
    // Copies [bytes, bytes + count) of the mapping into `into` by reading the file itself, which
    // leaves the mapping untouched (no page of it is faulted in); false when the file no longer
    // holds them all or was written since it was mapped.
    bool copy(const char* bytes, qint64 count, char* into) const;
    // Reads the file at `offset` like copy(); returns the count read, short at the file's end, or
    // -1 on an error.
    qint64 read(qint64 offset, char* into, qint64 count) const;
    // What a reader says once the file no longer holds what was mapped.
    std::string changedMessage() const;

private:
    MappedFile(QString fileName, const char* data, qint64 size, int slot, qint64 modified);

    QString fileName_;
    const char* data_;
    qint64 size_;
    int slot_;        // the mapping's place among the ones the SIGBUS handler knows
    qint64 modified_; // the file's modification time when it was mapped, in nanoseconds
};

} // namespace velmix
