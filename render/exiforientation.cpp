// EXIF orientation for the formats whose decoder does not apply it (WebP): the tag is read from
// the file's EXIF block and the picture turned here.
#include "render/decoderbackends.h"

#include <cstring>
#include <QTransform>

namespace velmix::render::backend {

namespace {

uint32_t readUint(const QByteArray& b, qsizetype at, int bytes, bool bigEndian) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const uint32_t byte = uint8_t(b[at + (bigEndian ? i : bytes - 1 - i)]);
        v = v << 8 | byte;
    }
    return v;
}

} // namespace

int exifOrientation(const QByteArray& exifBlock) {
    const QByteArray exif =
        exifBlock.startsWith(QByteArray("Exif\0\0", 6)) ? exifBlock.mid(6) : exifBlock;
    if (exif.size() < 8)
        return 1;
    const bool big = exif.startsWith("MM");
    if (!big && !exif.startsWith("II"))
        return 1;
    // IFD0 only: orientation lives there. Every read below is checked against the block's size.
    const uint32_t ifd = readUint(exif, 4, 4, big);
    if (ifd < 8 || qint64(ifd) + 2 > exif.size())
        return 1;
    const int entries = int(readUint(exif, ifd, 2, big));
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = qint64(ifd) + 2 + qint64(i) * 12;
        if (entry + 12 > exif.size())
            break;
        if (readUint(exif, entry, 2, big) != 0x0112)
            continue;
        // SHORT, count 1: the value sits in the first two bytes of the value field.
        const uint32_t value = readUint(exif, entry + 8, 2, big);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

int webpExifOrientation(const QByteArray& b) {
    if (b.size() < 12 || !b.startsWith("RIFF") || std::memcmp(b.constData() + 8, "WEBP", 4) != 0)
        return 1;
    // Chunks follow the header: a four-letter name, a little-endian size, the data padded to an
    // even length.
    qint64 at = 12;
    while (at + 8 <= b.size()) {
        const qint64 size = readUint(b, at + 4, 4, false);
        if (std::memcmp(b.constData() + at, "EXIF", 4) == 0)
            return at + 8 + size <= b.size() ? exifOrientation(b.mid(at + 8, size)) : 1;
        at += 8 + size + (size & 1);
    }
    return 1;
}

QImage applyExifOrientation(const QImage& image, int orientation) {
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5: // transpose
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // transverse
        return image.transformed(QTransform().rotate(270)).mirrored(true, false);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace velmix::render::backend
