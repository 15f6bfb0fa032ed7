/*
 * Reads a package appended to the end of a file's bytes without copying it. open checks the
 * trailer's magic, the package's start magic and the table's bounds, then walks every table record
 * once to check its name length and data range, and only then sets the entry count. at and find
 * walk the same records again with no further checks, so they rely on that earlier successful
 * open. readU32 and readU64 decode the little-endian numbers used by both steps.
 */
#include "winplayer/showpackage.h"

#include <string.h>

namespace velmix::winshow {

// Built byte by byte, so it reads unaligned bytes and gives the same value whatever the host's
// byte order.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readU64(const uint8_t* p) {
    return uint64_t(readU32(p)) | uint64_t(readU32(p + 4)) << 32;
}

bool Package::open(const uint8_t* file, uint64_t fileSize) {
    // Anything shorter than the 32-byte trailer is rejected before any byte is read.
    if (fileSize < kTrailerSize || memcmp(file + fileSize - 8, kTrailerMagic, 8) != 0)
        return fail("the program carries no show");
    const uint8_t* trailer = file + fileSize - kTrailerSize;
    const uint64_t packageSize = readU64(trailer);
    const uint64_t tableOffset = readU64(trailer + 8);
    const uint64_t tableSize = readU64(trailer + 16);
    // Each bound is checked before it is used in a sum, so nothing wraps around.
    if (packageSize > fileSize - kTrailerSize || packageSize < sizeof kPackageMagic)
        return fail("the show's data is cut short");
    // The package ends where the trailer begins, so it starts packageSize bytes before it.
    package_ = trailer - packageSize;
    if (memcmp(package_, kPackageMagic, sizeof kPackageMagic) != 0)
        return fail("the show's data is damaged (no start)");
    // The table must run exactly to the package's end and hold at least its 4-byte count.
    if (tableOffset > packageSize || tableSize != packageSize - tableOffset || tableSize < 4)
        return fail("the show's data is damaged (table)");
    table_ = package_ + tableOffset;
    tableSize_ = tableSize;
    packageSize_ = packageSize;
    const uint32_t count = readU32(table_);
    if (count > kMaxEntries)
        return fail("the show's data is damaged (entries)");
    // Walk the table once, so at() and find() may trust it.
    uint64_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        // Each record needs 20 fixed bytes (two u64s and a u32) before its name.
        if (tableSize - at < 20)
            return fail("the show's data is damaged (table cut)");
        const uint64_t offset = readU64(table_ + at);
        const uint64_t size = readU64(table_ + at + 8);
        const uint32_t nameLength = readU32(table_ + at + 16);
        if (nameLength > kMaxNameLength || tableSize - at - 20 < nameLength)
            return fail("the show's data is damaged (name)");
        // An entry's bytes lie after the package magic and end by the table's start: with a table
        // offset of 1000, an offset of 990 allows a size of at most 10.
        if (offset < sizeof kPackageMagic || offset > tableOffset || size > tableOffset - offset)
            return fail("the show's data is damaged (entry out of range)");
        at += 20 + nameLength;
    }
    count_ = count;
    error_ = "";
    return true;
}

// Skips records from the first, 20 bytes plus the name each; the loop stops at index, which is
// below count_, so it needs no end test.
bool Package::at(uint32_t index, Entry* entry) const {
    if (index >= count_)
        return false;
    uint64_t at = 4;
    for (uint32_t i = 0;; ++i) {
        const uint32_t nameLength = readU32(table_ + at + 16);
        if (i == index) {
            entry->data = package_ + readU64(table_ + at);
            entry->size = readU64(table_ + at + 8);
            entry->name = reinterpret_cast<const char*>(table_ + at + 20);
            entry->nameLength = nameLength;
            return true;
        }
        at += 20 + nameLength;
    }
}

// Compares lengths before bytes; with duplicate names the first record wins, and at() walks the
// table again to fill the entry.
bool Package::find(const char* name, Entry* entry) const {
    const size_t length = strlen(name);
    uint64_t at = 4;
    for (uint32_t i = 0; i < count_; ++i) {
        const uint32_t nameLength = readU32(table_ + at + 16);
        if (nameLength == length && memcmp(table_ + at + 20, name, length) == 0)
            return this->at(i, entry);
        at += 20 + nameLength;
    }
    return false;
}

} // namespace velmix::winshow
