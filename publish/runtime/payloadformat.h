#pragma once
#include "digest.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmix::runtime {

// A self-contained show program is  [launcher ELF image][payload][attachments].
// The payload starts exactly where the launcher's ELF image ends (see elfimage.h), so the launcher
// finds it in its own file and the builder only concatenates files.
//
// Payload, numbers little-endian:
//   header      kHeaderSize bytes (PayloadHeader)
//   manifest    one zstd frame; unpacked it is `manifestSize` bytes of entries (below)
//   data        one zstd frame: the contents of every file, in manifest order
//
// Manifest entry: u8 kind, u8 0, u16 mode, u16 path length, u16 target length, u64 size,
// 16 bytes content digest (files; zero otherwise), then the path and the symlink target.
// Paths are relative, '/'-separated, every parent listed before as a directory; symlink targets
// are relative and stay inside the tree. Modes are normalised: directories 0755, files 0644 or
// 0755, symlinks 0777, so the same tree packs to the same bytes whatever the packer's umask.

inline constexpr char kPayloadMagic[8] = {'V', 'E', 'L', 'M', 'I', 'X', 'R', 'T'};
inline constexpr std::uint32_t kPayloadVersion = 1;
inline constexpr std::size_t kHeaderSize = 96;
inline constexpr std::size_t kEntryHeadSize = 32;

// Limits a reader enforces before trusting any length.
inline constexpr std::uint64_t kMaxManifestSize = 16u << 20;
inline constexpr std::uint64_t kMaxEntries = 200000;
inline constexpr std::size_t kMaxPathLength = 1024;
inline constexpr std::size_t kMaxNameLength = 255;

enum class EntryKind : std::uint8_t { Directory = 1, File = 2, Symlink = 3 };

struct Entry {
    EntryKind kind = EntryKind::File;
    std::uint16_t mode = 0644;
    std::string path;
    std::string target;     // symlinks
    std::uint64_t size = 0; // files
    FileDigest digest{};    // files
};

struct PayloadHeader {
    std::uint64_t manifestSize = 0;
    std::uint64_t manifestPackedSize = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t dataPackedSize = 0;
    std::uint64_t entryCount = 0;
    TreeDigest digest{}; // treeDigest() of the unpacked manifest

    std::uint64_t payloadSize() const { return kHeaderSize + manifestPackedSize + dataPackedSize; }
};

std::string encodeHeader(const PayloadHeader& header);
// Reads a header; checks the magic, version and limits. Throws RuntimeError.
PayloadHeader decodeHeader(std::string_view bytes);

std::string encodeManifest(const std::vector<Entry>& entries);
// Reads and checks a whole manifest: bounded reads, confined paths and symlink targets, parents
// before children, no duplicates, file sizes adding up to `dataSize`. Throws RuntimeError.
std::vector<Entry> decodeManifest(std::string_view bytes, std::uint64_t entryCount,
                                  std::uint64_t dataSize);

// Whether `path` is a plain relative path inside the tree: no empty, "." or ".." component, not
// absolute, no NUL, within the length limits.
bool isConfinedPath(std::string_view path);
// The folder part of a tree path: "lib" for "lib/libc.so.6", empty for a top-level name.
std::string_view parentPath(std::string_view path);
// Whether a symlink at `linkPath` pointing at `target` resolves inside the tree: the target is
// relative, climbs with leading ".." only (never deeper than the link's folder) and then names
// plain components only, so no symlink met on the way can lead it out.
bool isConfinedLink(std::string_view linkPath, std::string_view target);

} // namespace velmix::runtime
