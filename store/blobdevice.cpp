/*
 * Reads the blob from the current position, copying from memory when no mapped file is given and
 * otherwise through the mapped file, whose failure becomes a read error with its message.
 */
#include "blobdevice.h"

#include "mappedfile.h"

#include <cstring>

namespace velmix {

BlobDevice::BlobDevice(QByteArray blob, std::shared_ptr<const MappedFile> file)
    : blob_(std::move(blob)), file_(std::move(file)) {
    open(QIODevice::ReadOnly);
}

qint64 BlobDevice::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    // What is left after the position, at most maxSize; at or past the end this is 0, the end of
    // data.
    const qint64 count = qBound<qint64>(0, blob_.size() - at, maxSize);
    if (count == 0)
        return 0;
    const char* bytes = blob_.constData() + at;
    if (!file_) {
        std::memcpy(data, bytes, size_t(count));
    } else if (!file_->copy(bytes, count, data)) {
        setErrorString(QString::fromStdString(file_->changedMessage()));
        return -1;
    }
    return count;
}

} // namespace velmix
