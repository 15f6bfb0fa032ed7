/*
 * Skips one tagged item of any type without keeping it. skipItem starts skipValue at depth zero,
 * which reads the tag and then either passes over a fixed width, or reads a length and skips that
 * many bytes through skipBytes, or loops over the members of a list, a set or a collection until
 * their closing zero. Each nested list or collection item goes one level deeper, and every loop
 * stops once the reader's sticky error is set, so a failure anywhere unwinds the whole walk.
 */
#include "store/itemwalk.h"

#include <QtEndian>

namespace velmix {

QByteArray readShortString(ItemReader& r) {
    const int n = r.byte();
    return r.ok() ? r.bytes(n) : QByteArray();
}

uint32_t readLength32(ItemReader& r) {
    const QByteArray b = r.bytes(4);
    return r.ok() ? qFromLittleEndian<uint32_t>(b.constData()) : 0;
}

static void skipBytes(ItemReader& r, qint64 count) {
    // Checking against remaining() before skip() turns a length taken from the stream, such as a
    // blob length near four billion, into a reader error instead of a seek past the end.
    if (count < 0 || count > r.remaining()) {
        r.fail(QStringLiteral("value runs past the end of the stream"));
        return;
    }
    r.skip(count);
}

static void skipValue(ItemReader& r, int depth);

// The properties of one collection item, up to their closing zero.
static void skipProperties(ItemReader& r, int depth) {
    while (r.ok()) {
        if (r.atEnd()) {
            r.fail(QStringLiteral("property list is not closed"));
            return;
        }
        if (r.peekTag() == 0) {
            r.byte();
            return;
        }
        readShortString(r);
        skipValue(r, depth);
    }
}

static void skipValue(ItemReader& r, int depth) {
    if (depth > kMaxItemNesting) {
        r.fail(QStringLiteral("values nest too deeply"));
        return;
    }
    const unsigned char type = r.byte();
    if (!r.ok())
        return;
    switch (type) {
    case kTagListEnd: // vaNull
    case kTagFalse:
    case kTagTrue:
    case kTagNil:
        return;
    case kTagInt8:
        return skipBytes(r, 1);
    case kTagInt16:
        return skipBytes(r, 2);
    case kTagInt32:
    case kTagSingle:
        return skipBytes(r, 4);
    case kTagExtended:
        return skipBytes(r, 10);
    case kTagCurrency:
    case kTagDate:
    case kTagInt64:
    case kTagDouble:
        return skipBytes(r, 8);
    case kTagShortString:
    case kTagIdent:
        readShortString(r);
        return;
    case kTagBinary:
    case kTagLongString:
    case kTagUtf8String:
        return skipBytes(r, readLength32(r));
    case kTagWideString:
        // The count is in two-byte characters. Widening to qint64 before doubling keeps a count of
        // 0x80000000 from wrapping to 0, so skipBytes refuses it as longer than what is left.
        return skipBytes(r, qint64(readLength32(r)) * 2);
    case kTagSet:
        // A set is a run of short strings ended by an empty one.
        while (r.ok() && !readShortString(r).isEmpty()) {
        }
        return;
    case kTagListStart:
        while (r.ok()) {
            if (r.atEnd())
                return r.fail(QStringLiteral("list is not closed"));
            if (r.peekTag() == 0) {
                r.byte();
                return;
            }
            skipValue(r, depth + 1);
        }
        return;
    case kTagCollection:
        while (r.ok()) {
            if (r.atEnd())
                return r.fail(QStringLiteral("collection is not closed"));
            const int tag = r.peekTag();
            if (tag == 0) {
                r.byte();
                return;
            }
            if (tag == kTagInt8 || tag == kTagInt16 || tag == kTagInt32)
                skipValue(r, depth + 1); // the item's order index
            // Testing ok() second keeps a read past the end reported as that, not as a missing
            // list start.
            if (r.byte() != kTagListStart && r.ok())
                return r.fail(QStringLiteral("collection item does not start with a list"));
            skipProperties(r, depth + 1);
        }
        return;
    default:
        r.fail(
            QStringLiteral("unknown value type %1 at offset %2").arg(type).arg(r.position() - 1));
        return;
    }
}

void skipItem(ItemReader& r) {
    skipValue(r, 0);
}

} // namespace velmix
