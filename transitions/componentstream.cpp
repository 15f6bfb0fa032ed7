/*
 * Writes an effect's settings as a component stream, and reads such a stream back either into an
 * existing effect or into a new one created from the class name in its header. Writing goes
 * through an ItemWriter on a QBuffer. Reading parses the header with readHeader, then walks the
 * name/value pairs, handing known names to readProperty and every other value to skipItem. Each
 * step checks r.ok() after reading, and a failure anywhere ends in fallBack, which resets the
 * effect.
 */
#include "transitions/componentstream.h"

#include "store/itemio.h"
#include "store/itemwalk.h"
#include "transitions/registry.h"

#include <QBuffer>
#include <QtEndian>

namespace velmix {

namespace {

constexpr char kSignature[] = "TPF0";

// Text longer than 255 bytes is cut so its length fits the single length byte; a 300-byte name
// writes 255 and then 255 bytes.
void writeShortString(ItemWriter& w, const QByteArray& text) {
    const QByteArray cut = text.left(255);
    w.byte(uchar(cut.size()));
    w.raw(cut);
}

// Reads an integer value whose type byte has been peeked; false when it is not an integer.
bool readInteger(ItemReader& r, int& value) {
    const int type = r.peekTag();
    if (type != kTagInt8 && type != kTagInt16 && type != kTagInt32)
        return false;
    r.byte();
    // The tag picks the width: Int8 takes 1 byte, Int16 2 and Int32 4, all read as signed
    // little-endian, so FE FF under Int16 gives -2.
    const int size = type == kTagInt8 ? 1 : type == kTagInt16 ? 2 : 4;
    const QByteArray b = r.bytes(size);
    // A short read still returns true so the caller does not skip the item too; the value stays
    // untouched and the caller checks r.ok().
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
            // An identifier missing from the list gives -1, so the property keeps its value while
            // the item is still consumed.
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
    // Reached only when the stored type does not fit the property's kind; skipping the value keeps
    // the next name aligned.
    skipItem(r);
}

// Reads "TPF0" and the two names; the class name is returned.
QByteArray readHeader(ItemReader& r) {
    // A stream shorter than four bytes already leaves the reader failed, so this error is set only
    // when four bytes were read and differ.
    if (r.bytes(4) != QByteArray(kSignature) && r.ok())
        r.fail(QStringLiteral("not a component stream"));
    if (!r.ok())
        return {};
    const QByteArray className = readShortString(r);
    readShortString(r); // the component name
    // Empty unless both names were read, so a header cut inside the component name yields no class
    // name.
    return r.ok() ? className : QByteArray();
}

void fallBack(TransitionEffect& effect, const ItemReader& r, QString* error) {
    // Settings read before the failure are discarded, not kept.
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
            // Index 0 is taken as Milliseconds; a zero duration is left out, so a reader keeps the
            // effect's own value for it.
            if (i == 0 && v == 0) // Milliseconds is stored when not 0
                continue;
            writeShortString(w, p.name);
            switch (p.kind) {
            case PropertyKind::Integer:
                w.integer(v);
                break;
            case PropertyKind::Enumeration:
                w.byte(kTagIdent);
                // An index outside the identifier list writes an empty identifier, since
                // QList::value returns a default value there.
                writeShortString(w, p.identifiers.value(v));
                break;
            case PropertyKind::Boolean:
                w.boolean(v != 0);
                break;
            }
        }
        w.byte(0); // end of the properties
        w.byte(0); // end of the (empty) list of children
        // Flushed inside the block so all the writer holds reaches bytes before they are returned.
        w.flush();
    }
    return bytes;
}

bool readTransitionStream(const QByteArray& stream, TransitionEffect& effect, QString* error) {
    ItemReader r(stream);
    // The class name is not compared; a bad header only leaves the reader failed, which skips the
    // loop and leads to the fallback.
    readHeader(r);
    while (r.ok()) {
        if (r.atEnd()) {
            r.fail(QStringLiteral("stream ends inside the properties"));
            break;
        }
        // A zero where a name length would start ends the properties; the children's closing zero
        // is never read.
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
            skipItem(r);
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
    // The result is ignored: when the properties cannot be read, the effect is still returned,
    // holding its defaults, with the reason in error.
    readTransitionStream(stream, *effect, error);
    return effect;
}

QByteArray transitionStreamClassName(const QByteArray& stream) {
    ItemReader r(stream);
    return readHeader(r);
}

} // namespace velmix
