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
    if (used_ > 0 && ok_) {
        if (device_.write(buffer_.constData(), used_) != used_) {
            ok_ = false;
            error_ = device_.errorString();
        }
    }
    used_ = 0;
}

void ItemWriter::raw(const char* data, qsizetype size) {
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
    if (size < 0 || size > INT32_MAX) {
        ok_ = false;
        error_ = QStringLiteral("A blob of %1 bytes is too large to store").arg(size);
        return false;
    }
    stringHeader(size);
    flush();
    QByteArray chunk(qMin<qint64>(size, 1 << 20), Qt::Uninitialized);
    qint64 left = size;
    while (left > 0 && ok_) {
        const qint64 got = source.read(chunk.data(), qMin<qint64>(left, chunk.size()));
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

void ItemReader::fail(const QString& message) {
    if (error_.isEmpty())
        error_ = message;
    pos_ = size_; // nothing more is read after an error
}

int ItemReader::peekTag() const {
    return pos_ < size_ ? int(uchar(data_[pos_])) : -1;
}

unsigned char ItemReader::byte() {
    if (pos_ >= size_) {
        fail(QStringLiteral("Stream read error: unexpected end of data at offset %1").arg(pos_));
        return 0;
    }
    return uchar(data_[pos_++]);
}

QByteArray ItemReader::bytes(qsizetype count) {
    if (count < 0 || count > remaining()) {
        fail(QStringLiteral("Stream read error: %1 bytes announced at offset %2, %3 left")
                 .arg(count)
                 .arg(pos_)
                 .arg(remaining()));
        return {};
    }
    QByteArray out(data_ + pos_, count);
    pos_ += count;
    return out;
}

void ItemReader::expect(unsigned char tag, const char* what) {
    const qsizetype at = pos_;
    const int got = peekTag();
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
    ++pos_;
}

int32_t ItemReader::integer() {
    const qsizetype at = pos_;
    const int tag = peekTag();
    int bytesWide = 0;
    if (tag == kTagInt8)
        bytesWide = 1;
    else if (tag == kTagInt16)
        bytesWide = 2;
    else if (tag == kTagInt32)
        bytesWide = 4;
    if (bytesWide == 0) {
        fail(QStringLiteral("Stream read error: integer expected at offset %1").arg(at));
        return 0;
    }
    ++pos_;
    if (remaining() < bytesWide) {
        fail(QStringLiteral("Stream read error: unexpected end of data at offset %1").arg(pos_));
        return 0;
    }
    uint32_t u = 0;
    for (int i = 0; i < bytesWide; ++i)
        u |= uint32_t(uchar(data_[pos_ + i])) << (8 * i);
    pos_ += bytesWide;
    if (bytesWide == 1)
        return int8_t(u);
    if (bytesWide == 2)
        return int16_t(u);
    return int32_t(u);
}

bool ItemReader::boolean() {
    const int tag = peekTag();
    if (tag == kTagTrue || tag == kTagFalse) {
        ++pos_;
        return tag == kTagTrue;
    }
    fail(QStringLiteral("Stream read error: boolean expected at offset %1").arg(pos_));
    return false;
}

QByteArray ItemReader::string() {
    const qsizetype at = pos_;
    const int tag = peekTag();
    if (tag == kTagShortString) {
        ++pos_;
        const qsizetype n = byte();
        return ok() ? bytes(n) : QByteArray();
    }
    if (tag == kTagLongString) {
        ++pos_;
        if (remaining() < 4) {
            fail(
                QStringLiteral("Stream read error: unexpected end of data at offset %1").arg(pos_));
            return {};
        }
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= uint32_t(uchar(data_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return bytes(qsizetype(n));
    }
    fail(QStringLiteral("Stream read error: string expected at offset %1").arg(at));
    return {};
}

Extended ItemReader::extended() {
    Extended e;
    expect(kTagExtended, "extended float");
    const QByteArray b = ok() ? bytes(10) : QByteArray();
    if (b.size() == 10)
        std::memcpy(e.bytes.data(), b.constData(), 10);
    return e;
}

} // namespace velmix
