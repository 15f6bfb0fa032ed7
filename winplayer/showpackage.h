#pragma once
// The rendered show a Windows show program carries behind the player's own bytes, found from
// the end of the file and read in place:
//     player bytes
//     package   "VMXPKG1" 0, then the entries' bytes one after another, then the table:
//               u32 count, then per entry u64 offset, u64 size, u32 name length, name bytes
//               (offsets from the package's first byte)
//     trailer   u64 package size (up to the trailer), u64 table offset, u64 table size,
//               "VMXSHOW1"  (32 bytes, the file's last)
// All numbers little-endian. Entries: "show.json", "slides/NNNN" (a PNG or JPEG picture each:
// the flat slide, or a moving slide's background), "slides/NNNN.picture" and
// "slides/NNNN.caption" (a moving slide's layers), "music/N.ext". Plain C++ only: built natively
// and for Windows.
#include <stddef.h>
#include <stdint.h>

namespace velmix::winshow {

inline constexpr char kPackageMagic[8] = {'V', 'M', 'X', 'P', 'K', 'G', '1', '\0'};
inline constexpr char kTrailerMagic[8] = {'V', 'M', 'X', 'S', 'H', 'O', 'W', '1'};
inline constexpr size_t kTrailerSize = 32;
// More entries than any show has: a table claiming more is damaged.
inline constexpr uint32_t kMaxEntries = 1u << 20;
inline constexpr uint32_t kMaxNameLength = 255;

struct Entry {
    const char* name = nullptr; // not terminated
    uint32_t nameLength = 0;
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

// A package read in place from a whole program file's bytes; nothing is copied.
class Package {
public:
    // Reads the trailer and the table of `file` (all of the program's bytes). False, with
    // error() naming what is wrong, when there is no package or any length is out of range.
    bool open(const uint8_t* file, uint64_t fileSize);
    const char* error() const { return error_; }
    uint32_t count() const { return count_; }
    // The entry of that exact name; false when there is none.
    bool find(const char* name, Entry* entry) const;
    bool at(uint32_t index, Entry* entry) const;

private:
    bool fail(const char* why) {
        error_ = why;
        return false;
    }
    const uint8_t* package_ = nullptr;
    uint64_t packageSize_ = 0;
    const uint8_t* table_ = nullptr;
    uint64_t tableSize_ = 0;
    uint32_t count_ = 0;
    const char* error_ = "no show";
};

// Little-endian numbers as the package stores them.
uint32_t readU32(const uint8_t* p);
uint64_t readU64(const uint8_t* p);

} // namespace velmix::winshow
