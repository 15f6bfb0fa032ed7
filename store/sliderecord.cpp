/*
 * Encodes and decodes a slide's own settings as a tagged byte record, and reads and writes it in
 * the project store. RecordReader walks the bytes with a sticky failure flag, so a field reader
 * can read several values and check ok() once. encodeSlideRecord writes the version byte, then the
 * known fields, then any unknown fields kept from the last decode, so a round trip keeps them. The
 * store functions read through schema::Slide, treat a failed decode as an empty record, and delete
 * the key rather than store an empty record.
 */
#include "store/sliderecord.h"

#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"

namespace velmix {
namespace {

enum Tag : unsigned char { kSecondsTag = 1, kTransitionTag = 2, kMotionTag = 3 };

constexpr int kMaxLengthBytes = 3; // payloads below 2 MiB
// Two rectangles of four 16-bit units, plus the easing byte: 17 bytes.
constexpr qsizetype kMotionPayload = 8 * 2 + 1;

// Reads the record's bytes with a sticky failure: a read past the end fails and gives nothing.
class RecordReader {
public:
    explicit RecordReader(QByteArrayView bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    qsizetype remaining() const { return bytes_.size() - pos_; }

    // After a failure every further byte is 0, so callers may read on and test ok() once at the
    // end.
    unsigned char byte() {
        if (!ok_ || atEnd()) {
            ok_ = false;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[pos_++]);
    }
    QByteArrayView bytes(qsizetype count) {
        if (!ok_ || count < 0 || count > remaining()) {
            ok_ = false;
            return {};
        }
        const QByteArrayView part = bytes_.sliced(pos_, count);
        pos_ += count;
        return part;
    }
    // Unsigned LEB128 of at most kMaxLengthBytes bytes.
    qsizetype length() {
        qsizetype value = 0;
        for (int i = 0; i < kMaxLengthBytes; ++i) {
            const unsigned char b = byte();
            // Example: bytes 0x96 0x01 give 0x16 | (1 << 7) = 150.
            value |= qsizetype(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                return value;
        }
        // A third byte that still has its high bit set asks for a longer length than allowed, so
        // the record is refused.
        ok_ = false;
        return 0;
    }
    // Little-endian, `size` bytes.
    quint32 number(qsizetype size) {
        quint32 value = 0;
        for (qsizetype i = 0; i < size; ++i)
            value |= quint32(byte()) << (8 * i);
        return value;
    }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// The do-while writes one 0x00 byte even for length 0. 150 becomes 0x96 0x01.
void putLength(QByteArray& out, qsizetype length) {
    do {
        const unsigned char low = length & 0x7F;
        length >>= 7;
        out += char(length ? low | 0x80 : low);
    } while (length);
}

void putNumber(QByteArray& out, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void putField(QByteArray& out, Tag tag, const QByteArray& payload) {
    out += char(tag);
    putLength(out, payload.size());
    out += payload;
}

std::optional<int32_t> readSeconds(QByteArrayView payload) {
    // Any width from 1 to 4 bytes is accepted, not only the 1, 2 or 4 the encoder writes.
    if (payload.isEmpty() || payload.size() > 4)
        return std::nullopt;
    RecordReader r(payload);
    const quint32 seconds = r.number(payload.size());
    return seconds <= quint32(INT32_MAX) ? std::optional<int32_t>(int32_t(seconds)) : std::nullopt;
}

std::optional<StoredTransition> readTransition(QByteArrayView payload) {
    RecordReader r(payload);
    // The argument r.byte() is read before bytes() runs, so the one-byte name length comes first.
    // A name longer than the payload, or an empty payload, fails the reader.
    const QByteArrayView name = r.bytes(r.byte());
    if (!r.ok() || name.isEmpty())
        return std::nullopt;
    // Whatever follows the name is the stream, and it may be empty.
    return StoredTransition{name.toByteArray(), r.bytes(r.remaining()).toByteArray()};
}

std::optional<fx::Motion> readMotion(QByteArrayView payload) {
    if (payload.size() != kMotionPayload)
        return std::nullopt;
    RecordReader r(payload);
    MotionUnits units;
    // Each unit comes back as an unsigned 16-bit value, 0 to 65535.
    for (int& u : units)
        u = int(r.number(2));
    const unsigned char easing = r.byte();
    // A byte beyond HoldThenMove is refused, so the cast below never gets a value past it.
    if (easing > int(fx::Easing::HoldThenMove))
        return std::nullopt;
    return motionFromUnits(units, fx::Easing(easing));
}

} // namespace

QByteArray encodeSlideRecord(const SlideRecord& record) {
    if (record.isEmpty())
        return {};
    QByteArray out(1, char(kSlideRecordVersion));
    // A negative time is dropped without a trace, as the header says.
    if (record.seconds && *record.seconds >= 0) {
        const quint32 seconds = quint32(*record.seconds);
        // The smallest of 1, 2 or 4 bytes that holds the value. For example, 300 is 0x012C and is
        // written as 0x2C 0x01.
        const int size = seconds <= 0xFF ? 1 : seconds <= 0xFFFF ? 2 : 4;
        QByteArray payload;
        putNumber(payload, seconds, size);
        putField(out, kSecondsTag, payload);
    }
    // The name's length must fit the single length byte, and an empty name is left out.
    if (record.transition && !record.transition->className.isEmpty() &&
        record.transition->className.size() <= 0xFF) {
        const StoredTransition& t = *record.transition;
        putField(out, kTransitionTag, char(t.className.size()) + t.className + t.stream);
    }
    if (record.motion) {
        QByteArray payload;
        for (int u : motionUnits(*record.motion))
            putNumber(payload, quint32(u), 2);
        payload += char(record.motion->easing);
        putField(out, kMotionTag, payload);
    }
    // Unknown fields always follow the known ones, whatever their position was when read.
    return out + record.laterFields;
}

std::optional<SlideRecord> decodeSlideRecord(const QByteArray& bytes) {
    RecordReader r(bytes);
    // An empty input makes byte() fail and return 0, which is not the version.
    if (r.byte() != kSlideRecordVersion)
        return std::nullopt;
    SlideRecord record;
    // Each known field once and in its form, else the record is unreadable.
    const auto take = [](auto& field, auto value) {
        if (field || !value)
            return false;
        field = std::move(value);
        return true;
    };
    while (r.ok() && !r.atEnd()) {
        // The offset of the tag byte, so an unknown field is copied whole, with its tag and
        // length.
        const qsizetype start = bytes.size() - r.remaining();
        const unsigned char tag = r.byte();
        // The length is read before the payload. A length past the end fails here.
        const QByteArrayView payload = r.bytes(r.length());
        if (!r.ok())
            return std::nullopt;
        bool read = true;
        if (tag == kSecondsTag)
            read = take(record.seconds, readSeconds(payload));
        else if (tag == kTransitionTag)
            read = take(record.transition, readTransition(payload));
        else if (tag == kMotionTag)
            read = take(record.motion, readMotion(payload));
        else // a later setting: kept as stored
            record.laterFields += bytes.sliced(start, bytes.size() - r.remaining() - start);
        if (!read)
            return std::nullopt;
    }
    return record;
}

SlideRecord readSlideRecord(const ProjectStore& store, const QByteArray& section) {
    // An empty blob and an unreadable one both give an empty record. Only hasUnreadableSlideRecord
    // tells them apart.
    const QByteArray bytes = schema::read(store, section, schema::Slide);
    if (bytes.isEmpty())
        return {};
    return decodeSlideRecord(bytes).value_or(SlideRecord{});
}

bool hasUnreadableSlideRecord(const ProjectStore& store, const QByteArray& section) {
    // keyExists separates a missing key from a present value that fails to decode. An empty stored
    // value fails on the version byte and counts as unreadable.
    return store.keyExists(section, schema::Slide.id) &&
           !decodeSlideRecord(schema::read(store, section, schema::Slide));
}

void writeSlideRecord(ProjectStore& store, const QByteArray& section, const SlideRecord& record) {
    if (record.isEmpty())
        store.deleteKey(section, schema::Slide.id);
    else
        schema::write(store, section, schema::Slide, encodeSlideRecord(record));
}

} // namespace velmix
