/*
 * Turns project text bytes into QString and back. decodeText first runs the strict UTF-8 check in
 * isValidUtf8. Bytes that pass go to QString::fromUtf8. Any other bytes go to fromCp1252, which
 * maps each byte to one UTF-16 unit. encodeText always writes UTF-8.
 */
#include "text.h"

namespace velmix {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromCp1252(QByteArrayView bytes) {
    // Each byte becomes exactly one UTF-16 unit, so the string is sized to the byte count up
    // front. Every unit is then overwritten, which is why no zero fill is needed.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const auto b = uchar(c);
        *out++ = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return text;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length;
        uint32_t code;
        // Leads C2..DF, E0..EF and F0..F4 start 2-, 3- and 4-byte sequences and keep 5, 4 and 3
        // payload bits.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false; // a continuation byte, an overlong lead (C0, C1) or F5..FF
        }
        // A sequence cut off by the end of the bytes is invalid.
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // E0 80 80 decodes to 0, which is below 0x800, so it is rejected as overlong. ED A0 80
        // gives 0xD800, a surrogate. F4 90 80 80 gives 0x110000, which is above 0x10FFFF.
        const uint32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

QString decodeText(QByteArrayView bytes) {
    // Pure ASCII decodes the same either way. Bytes that happen to be valid UTF-8 are always read
    // as UTF-8.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return fromCp1252(bytes);
}

QByteArray encodeText(const QString& text) {
    return text.toUtf8();
}

} // namespace velmix
