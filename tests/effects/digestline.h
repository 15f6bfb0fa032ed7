#pragma once
// One line of the digest programs' output, written the same way by every target:
// "<class> <values,...> seed<seed> <width>x<height>[a] p<progress in thousandths> <digest>".
#include "digestcases.h"

namespace velmix::digest {

// Appends to `out` (at least 160 bytes free); returns the new end.
inline char* appendNumber(char* out, uint64_t value, int base = 10, int digits = 1) {
    char buffer[24];
    int n = 0;
    do {
        buffer[n++] = "0123456789abcdef"[value % uint64_t(base)];
        value /= uint64_t(base);
    } while (value != 0 || n < digits);
    while (n > 0)
        *out++ = buffer[--n];
    return out;
}

inline char* appendText(char* out, const char* text) {
    while (*text)
        *out++ = *text++;
    return out;
}

inline char* formatLine(char* out, const Case& c, const Size& size, double progress,
                        uint64_t digest) {
    out = appendText(out, c.className);
    *out++ = ' ';
    if (c.count == 0)
        out = appendText(out, "defaults");
    for (int i = 0; i < c.count; ++i) {
        if (i)
            *out++ = ',';
        out = appendNumber(out, uint64_t(c.values[i]));
    }
    out = appendText(out, " seed");
    out = appendNumber(out, c.seed);
    *out++ = ' ';
    out = appendNumber(out, uint64_t(size.width));
    *out++ = 'x';
    out = appendNumber(out, uint64_t(size.height));
    if (size.alpha)
        *out++ = 'a';
    out = appendText(out, " p");
    out = appendNumber(out, uint64_t(progress * 1000.0 + 0.5));
    *out++ = ' ';
    out = appendNumber(out, digest, 16, 16);
    *out++ = '\n';
    return out;
}

} // namespace velmix::digest
