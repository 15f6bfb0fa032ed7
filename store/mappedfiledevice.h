#pragma once
// A mapped file read through the file itself, as a device an ItemReader can walk: reading its
// items faults in none of the mapping's pages (each costs more than reading the few bytes), and
// only the blobs a reader keeps are views of the mapping.
#include "store/mappedfile.h"

#include <QIODevice>

namespace velmix {

class MappedFileDevice final : public QIODevice {
public:
    // Opens for reading; `file` must outlive the device.
    explicit MappedFileDevice(const MappedFile& file) : file_(file) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        return file_.read(pos(), data, qBound<qint64>(0, file_.size() - pos(), maxSize));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const MappedFile& file_;
};

} // namespace velmix
