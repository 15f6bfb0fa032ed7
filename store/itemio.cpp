/*
 * Writes and reads the project's tagged item stream: each integer, boolean, string or extended
 * value starts with a tag byte, and integers and lengths are little-endian. ItemWriter gathers
 * small items in a buffer and writes it out when full or on flush; after the first failed write it
 * keeps that message and writes nothing more. ItemReader reads through its own buffer,
 * bufferStart_ being the offset of the buffer's first byte, and on the first error keeps the
 * message and jumps to the end, so every later read returns zero or empty.
 */
#include "itemio.h"

#include <cstring>

namespace velmix {

ItemWriter::ItemWriter(QIODevice& device, qsizetype bufferSize)
    : device_(device), buffer_(bufferSize, Qt::Uninitialized) {
}

ItemWriter::~ItemWriter() {
    flush();
}

void ItemWriter::flush() {
    // A failed writer drops the buffered bytes but still empties the buffer.
    if (used_ > 0 && ok_) {
        if (device_.write(buffer_.constData(), used_) != used_) {
            ok_ = false;
            error_ = device_.errorString();
        }
    }
    used_ = 0;
}

void ItemWriter::raw(const char* data, qsizetype size) {
    // Example with a 4096-byte buffer holding 4000: 200 bytes flush it and are copied to its
    // start, while 5000 bytes flush it and go straight to the device.
    if (size > buffer_.size() - used_) {
        flush();
        if (size > buffer_.size()) { // large payloads go straight through
            if (ok_ && device_.write(data, size) != size) {
                ok_ = false;
                error_ = device_.errorString();
            }
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, data, size_t(size));
    used_ += size;
}

void ItemWriter::byte(unsigned char value) {
    if (used_ == buffer_.size())
        flush();
    buffer_[used_++] = char(value);
}

void ItemWriter::integer(int32_t value) {
    char b[5];
    // The shortest of three widths: 100 takes the tag and one byte, 1000 the tag and two (0xE8,
    // 0x03), 70000 the tag and four.
    if (value >= -128 && value <= 127) {
        b[0] = kTagInt8;
        b[1] = char(value);
        raw(b, 2);
    } else if (value >= -32768 && value <= 32767) {
        b[0] = kTagInt16;
        b[1] = char(value & 0xFF);
        b[2] = char((value >> 8) & 0xFF);
        raw(b, 3);
    } else {
        const uint32_t u = uint32_t(value);
        b[0] = kTagInt32;
        for (int i = 0; i < 4; ++i)
            b[1 + i] = char((u >> (8 * i)) & 0xFF);
        raw(b, 5);
    }
}

void ItemWriter::stringHeader(qint64 size) {
    // Lengths up to 255 take one byte, 256 and over take four.
    if (size <= 255) {
        const char b[2] = {char(kTagShortString), char(size)};
        raw(b, 2);
    } else {
        const uint32_t u = uint32_t(size);
        const char b[5] = {char(kTagLongString), char(u & 0xFF), char((u >> 8) & 0xFF),
                           char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
        raw(b, 5);
    }
}

void ItemWriter::string(const QByteArray& bytes) {
    stringHeader(bytes.size());
    raw(bytes);
}

void ItemWriter::extended(const Extended& value) {
    byte(kTagExtended);
    raw(reinterpret_cast<const char*>(value.bytes.data()), 10);
}

bool ItemWriter::stringFrom(QIODevice& source, qint64 size) {
    // The length must fit the four-byte header.
    if (size < 0 || size > INT32_MAX) {
        ok_ = false;
        error_ = QStringLiteral("A blob of %1 bytes is too large to store").arg(size);
        return false;
    }
    stringHeader(size);
    // Flushed first so the buffered items reach the device before the streamed bytes, which bypass
    // the buffer in chunks of at most 1 MiB; a size of 0 writes only the header.
    flush();
    QByteArray chunk(qMin<qint64>(size, 1 << 20), Qt::Uninitialized);
    qint64 left = size;
    while (left > 0 && ok_) {
        const qint64 got = source.read(chunk.data(), qMin<qint64>(left, chunk.size()));
        // A source that ends early fails the writer, with "Unexpected end of file" when the source
        // gives no message of its own.
        if (got <= 0) {
            ok_ = false;
            error_ = source.errorString().isEmpty() ? QStringLiteral("Unexpected end of file")
                                                    : source.errorString();
            break;
        }
        if (device_.write(chunk.constData(), got) != got) {
            ok_ = false;
            error_ = device_.errorString();
        }
        left -= got;
    }
    return ok_;
}

ItemReader::ItemReader(QIODevice& device, qsizetype bufferSize)
    : device_(device), buf_(bufferSize, Qt::Uninitialized) {
    // Reading starts at the device's current position.
    bufferStart_ = device.pos();
    size_ = device.size();
}

ItemReader::ItemReader(QIODevice& device, const char* memory, qint64 end, qsizetype bufferSize)
    : ItemReader(device, bufferSize) {
    // memory_ lets stringView hand out views instead of copies; `end` can shorten the readable
    // size.
    memory_ = memory;
    size_ = qMin(size_, end);
}

ItemReader::ItemReader(const QByteArray& bytes)
    : ownBuffer_(new QBuffer), device_(*ownBuffer_), buf_(1 << 16, Qt::Uninitialized) {
    ownBuffer_->setData(bytes);
    ownBuffer_->open(QIODevice::ReadOnly);
    size_ = bytes.size();
    memory_ = bytes.constData();
}

ItemReader::~ItemReader() {
    delete ownBuffer_;
}

void ItemReader::fail(const QString& message) {
    // Only the first message is kept.
    if (error_.isEmpty())
        error_ = message;
    // Nothing more is read after an error.
    bufferStart_ = size_;
    bufPos_ = bufLen_ = 0;
}

bool ItemReader::fill(qsizetype need) {
    // Example: 3 bytes left at bufPos_ 97 and need 4: the 3 move to the front, bufferStart_ grows
    // by 97 and the device tops the buffer up; a need larger than the whole buffer ends in a
    // failed read.
    if (bufLen_ - bufPos_ >= need)
        return true;
    if (!ok() || remaining() < need) {
        fail(QStringLiteral("Stream read error: unexpected end of data at offset %1")
                 .arg(position()));
        return false;
    }
    // Keep what is left, then top the buffer up from the device.
    const qsizetype left = bufLen_ - bufPos_;
    std::memmove(buf_.data(), buf_.constData() + bufPos_, size_t(left));
    bufferStart_ += bufPos_;
    bufPos_ = 0;
    bufLen_ = left;
    while (bufLen_ < need) {
        const qint64 got = device_.read(buf_.data() + bufLen_, buf_.size() - bufLen_);
        if (got <= 0) {
            fail(QStringLiteral("Stream read error: %1").arg(device_.errorString()));
            return false;
        }
        bufLen_ += got;
    }
    return true;
}

int ItemReader::peekTag() {
    if (bufPos_ < bufLen_)
        return uchar(buf_[bufPos_]);
    // Gives -1 at end of data or after an error; the tag is not consumed.
    if (remaining() <= 0 || !ok())
        return -1;
    return fill(1) ? uchar(buf_[bufPos_]) : -1;
}

unsigned char ItemReader::byte() {
    if (!fill(1))
        return 0;
    return uchar(buf_[bufPos_++]);
}

QByteArray ItemReader::bytes(qint64 count) {
    if (count < 0 || count > remaining() || !ok()) {
        fail(QStringLiteral("Stream read error: %1 bytes announced at offset %2, %3 left")
                 .arg(count)
                 .arg(position())
                 .arg(remaining()));
        return {};
    }
    // The buffered part is copied first, then the rest is read straight into place; with 10
    // buffered and 100 wanted, 90 come from the device.
    QByteArray out(count, Qt::Uninitialized);
    const qsizetype buffered = qsizetype(qMin<qint64>(count, bufLen_ - bufPos_));
    std::memcpy(out.data(), buf_.constData() + bufPos_, size_t(buffered));
    bufPos_ += buffered;
    qint64 done = buffered;
    if (done < count) {
        // The rest goes straight from the device into place; the buffer is empty now.
        bufferStart_ += bufPos_;
        bufPos_ = bufLen_ = 0;
        while (done < count) {
            const qint64 got = device_.read(out.data() + done, count - done);
            if (got <= 0) {
                fail(QStringLiteral("Stream read error: %1").arg(device_.errorString()));
                return {};
            }
            done += got;
            bufferStart_ += got;
        }
    }
    return out;
}

void ItemReader::expect(unsigned char tag, const char* what) {
    const qint64 at = position();
    const int got = peekTag();
    // A wrong tag is left unconsumed; the message tells end of data apart from another tag.
    if (got != tag) {
        fail(got < 0 ? QStringLiteral("Stream read error: %1 expected at offset %2, end of data")
                           .arg(QLatin1String(what))
                           .arg(at)
                     : QStringLiteral("Stream read error: %1 expected at offset %2, found tag %3")
                           .arg(QLatin1String(what))
                           .arg(at)
                           .arg(got));
        return;
    }
    ++bufPos_;
}

uint32_t ItemReader::littleEndian(int width) {
    if (!fill(width))
        return 0;
    uint32_t u = 0;
    for (int i = 0; i < width; ++i)
        u |= uint32_t(uchar(buf_[bufPos_ + i])) << (8 * i);
    bufPos_ += width;
    return u;
}

int32_t ItemReader::integer() {
    const int tag = peekTag();
    if (tag == kTagInt8 || tag == kTagInt16 || tag == kTagInt32) {
        ++bufPos_;
        // Casting to int8_t or int16_t sign-extends, so a one-byte 0xFF reads as -1, matching what
        // the writer stored.
        if (tag == kTagInt8)
            return int8_t(littleEndian(1));
        if (tag == kTagInt16)
            return int16_t(littleEndian(2));
        return int32_t(littleEndian(4));
    }
    fail(QStringLiteral("Stream read error: integer expected at offset %1").arg(position()));
    return 0;
}

bool ItemReader::boolean() {
    const int tag = peekTag();
    if (tag == kTagTrue || tag == kTagFalse) {
        ++bufPos_;
        return tag == kTagTrue;
    }
    fail(QStringLiteral("Stream read error: boolean expected at offset %1").arg(position()));
    return false;
}

qint64 ItemReader::stringLength() {
    const int tag = peekTag();
    if (tag == kTagShortString) {
        ++bufPos_;
        return byte();
    }
    if (tag == kTagLongString) {
        ++bufPos_;
        // A four-byte length is read unsigned and is never negative; bytes rejects one longer than
        // what remains.
        return littleEndian(4);
    }
    fail(QStringLiteral("Stream read error: string expected at offset %1").arg(position()));
    return -1;
}

QByteArray ItemReader::string() {
    const qint64 n = stringLength();
    return ok() ? bytes(n) : QByteArray();
}

QByteArray ItemReader::stringView() {
    const qint64 n = stringLength();
    // With memory the string is a view into it, valid only while that memory lives; otherwise it
    // is a copy.
    return !ok() ? QByteArray() : memory_ ? view(n) : bytes(n);
}

QByteArray ItemReader::view(qint64 count) {
    if (count < 0 || count > remaining()) {
        // Calls bytes only to record its error for a bad count.
        bytes(count); // the same error
        return {};
    }
    const QByteArray out = QByteArray::fromRawData(memory_ + position(), count);
    skip(count);
    return out;
}

void ItemReader::skip(qint64 count) {
    if (count < 0 || count > remaining() || !ok()) {
        bytes(count); // the same error
        return;
    }
    // Within the buffer the position just moves; otherwise the buffer is dropped and the device
    // seeks past the bytes, so skipping 200 at bufPos_ 10 moves bufferStart_ by 210.
    if (count <= bufLen_ - bufPos_) {
        bufPos_ += qsizetype(count);
        return;
    }
    // Skipped, not read: the buffer starts again after the bytes.
    bufferStart_ += bufPos_ + count;
    bufPos_ = bufLen_ = 0;
    if (!device_.seek(bufferStart_))
        fail(QStringLiteral("Stream read error: %1").arg(device_.errorString()));
}

Extended ItemReader::extended() {
    Extended e;
    expect(kTagExtended, "extended float");
    // After a wrong tag fill fails too, and a default Extended comes back.
    if (fill(10)) {
        std::memcpy(e.bytes.data(), buf_.constData() + bufPos_, 10);
        bufPos_ += 10;
    }
    return e;
}

} // namespace velmix
