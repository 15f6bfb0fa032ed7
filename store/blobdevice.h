#pragma once
// Reads one stored blob as a device without copying it first: a blob kept in a mapped file is
// read from the file as the reader asks (never through the mapping, so a file cut short gives
// an error rather than a bus error), any other from its value in memory, shared.
#include <memory>
#include <QByteArray>
#include <QIODevice>

namespace velmix {

class MappedFile;

class BlobDevice final : public QIODevice {
public:
    // `blob` is the stored value; `file` the mapping it lies in, or null. Opens for reading.
    BlobDevice(QByteArray blob, std::shared_ptr<const MappedFile> file);

    bool isSequential() const override { return false; }
    qint64 size() const override { return blob_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray blob_;
    std::shared_ptr<const MappedFile> file_;
};

} // namespace velmix
