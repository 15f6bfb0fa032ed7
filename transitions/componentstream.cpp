#include "transitions/componentstream.h"

#include "store/itemio.h"
#include "transitions/registry.h"

#include <QBuffer>
#include <QtEndian>

namespace velmix {

namespace {

constexpr char kSignature[] = "TPF0";

// Value types of the component stream beyond those the item encoding names.
enum : unsigned char {
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaNil = 0x0D,
    vaCollection = 0x0E,
    vaSingle = 0x0F,
    vaCurrency = 0x10,
    vaDate = 0x11,
    vaWString = 0x12,
    vaInt64 = 0x13,
    vaUtf8String = 0x14,
    vaDouble = 0x15,
};

// Lists and collections may nest; a stream that nests deeper than any effect would is refused
// rather than followed down the stack.
constexpr int kMaxNesting = 16;

void writeShortString(ItemWriter& w, const QByteArray& text) {
    const QByteArray cut = text.left(255);
    w.byte(uchar(cut.size()));
    w.raw(cut);
}

QByteArray readShortString(ItemReader& r) {
    const int n = r.byte();
    return r.ok() ? r.bytes(n) : QByteArray();
}

uint32_t readLength32(ItemReader& r) {
    const QByteArray b = r.bytes(4);
    return r.ok() ? qFromLittleEndian<uint32_t>(b.constData()) : 0;
}

void skipBytes(ItemReader& r, qint64 count) {
    if (count < 0 || count > r.remaining()) {
        r.fail(QStringLiteral("value runs past the end of the stream"));
        return;
    }
    r.bytes(qsizetype(count));
}

void skipValue(ItemReader& r, int depth);

// The properties of one collection item, up to their closing zero.
void skipProperties(ItemReader& r, int depth) {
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

void skipValue(ItemReader& r, int depth) {
    if (depth > kMaxNesting) {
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
    case vaNil:
        return;
    case kTagInt8:
        return skipBytes(r, 1);
    case kTagInt16:
        return skipBytes(r, 2);
    case kTagInt32:
    case vaSingle:
        return skipBytes(r, 4);
    case kTagExtended:
        return skipBytes(r, 10);
    case vaCurrency:
    case vaDate:
    case vaInt64:
    case vaDouble:
        return skipBytes(r, 8);
    case kTagShortString:
    case kTagIdent:
        readShortString(r);
        return;
    case vaBinary:
    case kTagLongString:
    case vaUtf8String:
        return skipBytes(r, readLength32(r));
    case vaWString:
        return skipBytes(r, qint64(readLength32(r)) * 2);
    case vaSet:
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
    case vaCollection:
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

// Reads an integer value whose type byte has been peeked; false when it is not an integer.
bool readInteger(ItemReader& r, int& value) {
    const int type = r.peekTag();
    if (type != kTagInt8 && type != kTagInt16 && type != kTagInt32)
        return false;
    r.byte();
    const int size = type == kTagInt8 ? 1 : type == kTagInt16 ? 2 : 4;
    const QByteArray b = r.bytes(size);
    if (!r.ok())
        return true;
    if (size == 1)
        value = int(int8_t(b[0]));
    else if (size == 2)
        value = qFromLittleEndian<int16_t>(b.constData());
    else
        value = qFromLittleEndian<int32_t>(b.constData());
    return true;
}

// Reads the value of a known property into the effect, or skips it when its type does not fit.
void readProperty(ItemReader& r, TransitionEffect& effect, int index) {
    const PropertyInfo& p = effect.properties()[size_t(index)];
    const int type = r.peekTag();
    switch (p.kind) {
    case PropertyKind::Integer: {
        int v = 0;
        if (readInteger(r, v)) {
            if (r.ok())
                effect.setValue(index, v);
            return;
        }
        break;
    }
    case PropertyKind::Enumeration:
        if (type == kTagIdent) {
            r.byte();
            const QByteArray id = readShortString(r);
            const int v = int(p.identifiers.indexOf(id));
            if (r.ok() && v >= 0)
                effect.setValue(index, v);
            return;
        }
        break;
    case PropertyKind::Boolean:
        if (type == kTagFalse || type == kTagTrue) {
            r.byte();
            effect.setValue(index, type == kTagTrue ? 1 : 0);
            return;
        }
        break;
    }
    skipValue(r, 0);
}

// Reads "TPF0" and the two names; the class name is returned.
QByteArray readHeader(ItemReader& r) {
    if (r.bytes(4) != QByteArray(kSignature) && r.ok())
        r.fail(QStringLiteral("not a component stream"));
    if (!r.ok())
        return {};
    const QByteArray className = readShortString(r);
    readShortString(r); // the component name
    return r.ok() ? className : QByteArray();
}

void fallBack(TransitionEffect& effect, const ItemReader& r, QString* error) {
    effect.resetToDefaults();
    effect.setMilliseconds(kCreatedMilliseconds);
    if (error)
        *error = QStringLiteral("transition settings cannot be read: %1").arg(r.error());
}

} // namespace

QByteArray writeTransitionStream(const TransitionEffect& effect) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        ItemWriter w(buffer, 1024);
        w.raw(kSignature, 4);
        writeShortString(w, effect.className());
        writeShortString(w, QByteArray());
        const auto& props = effect.properties();
        for (size_t i = 0; i < props.size(); ++i) {
            const PropertyInfo& p = props[i];
            const int v = effect.value(int(i));
            if (i == 0 && v == 0) // Milliseconds is stored when not 0
                continue;
            writeShortString(w, p.name);
            switch (p.kind) {
            case PropertyKind::Integer:
                w.integer(v);
                break;
            case PropertyKind::Enumeration:
                w.byte(kTagIdent);
                writeShortString(w, p.identifiers.value(v));
                break;
            case PropertyKind::Boolean:
                w.boolean(v != 0);
                break;
            }
        }
        w.byte(0); // end of the properties
        w.byte(0); // end of the (empty) list of children
        w.flush();
    }
    return bytes;
}

bool readTransitionStream(const QByteArray& stream, TransitionEffect& effect, QString* error) {
    ItemReader r(stream);
    readHeader(r);
    while (r.ok()) {
        if (r.atEnd()) {
            r.fail(QStringLiteral("stream ends inside the properties"));
            break;
        }
        if (r.peekTag() == 0) {
            r.byte();
            break;
        }
        const QByteArray name = readShortString(r);
        if (!r.ok())
            break;
        const int index = effect.propertyIndex(name);
        if (index >= 0)
            readProperty(r, effect, index);
        else
            skipValue(r, 0);
    }
    // The closing zero of the children is not needed to know the properties; a stream cut just
    // before it still holds every setting.
    if (!r.ok()) {
        fallBack(effect, r, error);
        return false;
    }
    return true;
}

std::unique_ptr<TransitionEffect> readTransitionStream(const QByteArray& stream, QString* error) {
    const QByteArray className = transitionStreamClassName(stream);
    std::unique_ptr<TransitionEffect> effect = createTransitionClass(className);
    if (!effect) {
        if (error)
            *error = className.isEmpty() ? QStringLiteral("not a transition stream")
                                         : transitionNotFoundMessage(className);
        return nullptr;
    }
    readTransitionStream(stream, *effect, error);
    return effect;
}

QByteArray transitionStreamClassName(const QByteArray& stream) {
    ItemReader r(stream);
    return readHeader(r);
}

} // namespace velmix
