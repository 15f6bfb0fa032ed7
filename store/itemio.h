#pragma once
// The tagged item encoding shared by the project image and the component stream of the
// transition: one-byte tags, little-endian numbers, integers in their smallest form.
#include "table.h"

#include <cstdint>
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

namespace velmix {

// Every tag byte of the encoding (see itemwalk.h for a walk over any item).
enum ItemTag : unsigned char {
    kTagListEnd = 0x00,
    kTagListStart = 0x01,
    kTagInt8 = 0x02,
    kTagInt16 = 0x03,
    kTagInt32 = 0x04,
    kTagExtended = 0x05,
    kTagShortString = 0x06,
    kTagIdent = 0x07, // an identifier (enumeration value) in component streams
    kTagFalse = 0x08,
    kTagTrue = 0x09,
    kTagBinary = 0x0A, // the rest: component streams only
    kTagSet = 0x0B,
    kTagLongString = 0x0C,
    kTagNil = 0x0D,
    kTagCollection = 0x0E,
    kTagSingle = 0x0F,
    kTagCurrency = 0x10,
    kTagDate = 0x11,
    kTagWideString = 0x12,
    kTagInt64 = 0x13,
    kTagUtf8String = 0x14,
    kTagDouble = 0x15,
};

// Writes items through a buffer of its own into a device. Call flush() (or let the destructor
// do it) before using the device's content; check ok() after flushing.
class ItemWriter {
public:
    explicit ItemWriter(QIODevice& device, qsizetype bufferSize = 1 << 16);
    ~ItemWriter();

    void raw(const char* data, qsizetype size);
    void raw(const QByteArray& bytes) { raw(bytes.constData(), bytes.size()); }
    void byte(unsigned char value);
    void listStart() { byte(kTagListStart); }
    void listEnd() { byte(kTagListEnd); }
    void integer(int32_t value);
    void boolean(bool value) { byte(value ? kTagTrue : kTagFalse); }
    void string(const QByteArray& bytes);
    void extended(const Extended& value);
    // A string item of `size` bytes copied from `source` (for streaming large blobs).
    bool stringFrom(QIODevice& source, qint64 size);
    void flush();
    bool ok() const { return ok_; }
    QString errorString() const { return error_; }

private:
    void stringHeader(qint64 size);
    QIODevice& device_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    bool ok_ = true;
    QString error_;
};

// Reads items from a random-access device (a file or a buffer) through a buffer of its own, with a
// sticky error: a read past the end or an unexpected tag sets the error and returns empty values;
// lengths are checked against what is left before anything is allocated. Large strings are read
// straight into their own storage, so each byte is copied once.
class ItemReader {
public:
    explicit ItemReader(QIODevice& device, qsizetype bufferSize = 1 << 16);
    // Reads bytes held in memory; string views (see stringView) refer to them.
    explicit ItemReader(const QByteArray& bytes);
    // Reads the device from its position up to `end`; string views refer to `memory`, which
    // holds the same bytes as the device from its offset 0 (a mapping of the file it reads), or
    // is null when the bytes are not in memory.
    ItemReader(QIODevice& device, const char* memory, qint64 end, qsizetype bufferSize = 1 << 16);
    ~ItemReader();
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    void fail(const QString& message);
    qint64 position() const { return bufferStart_ + bufPos_; }
    qint64 remaining() const { return size_ - position(); }

    bool atEnd() const { return remaining() <= 0; }
    int peekTag(); // -1 at the end
    unsigned char byte();
    QByteArray bytes(qint64 count);
    // Passes over `count` bytes without reading them (a seek past the buffer), so skipping a
    // large value costs neither its memory nor its reading.
    void skip(qint64 count);
    void expect(unsigned char tag, const char* what);
    bool isNext(unsigned char tag) { return peekTag() == tag; }
    void listStart() { expect(kTagListStart, "list start"); }
    void listEnd() { expect(kTagListEnd, "list end"); }
    int32_t integer();
    bool boolean();
    QByteArray string();
    // A string item as a view of the reader's memory instead of a copy (QByteArray::fromRawData):
    // only for a reader over bytes in memory that outlive the views; elsewhere the same as
    // string().
    QByteArray stringView();
    Extended extended();

private:
    bool fill(qsizetype need); // makes `need` bytes available in the buffer
    uint32_t littleEndian(int width);
    qint64 stringLength(); // the length of the string item that follows; -1 when there is none
    QByteArray view(qint64 count);

    QBuffer* ownBuffer_ = nullptr;
    const char* memory_ = nullptr; // the bytes read, when they are in memory
    QIODevice& device_;
    qint64 size_ = 0;
    QByteArray buf_;
    qint64 bufferStart_ = 0; // device offset of buf_[0]
    qsizetype bufPos_ = 0, bufLen_ = 0;
    QString error_;
};

} // namespace velmix
