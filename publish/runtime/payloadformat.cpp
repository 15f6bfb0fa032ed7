/*
 * Encodes and decodes the payload header and manifest in the little-endian layout of
 * payloadformat.h, and supplies the path checks that keep entries inside the unpacked tree.
 * Decoding goes through Reader, whose sticky error lets a run of field reads be checked once with
 * ok(). decodeHeader enforces size limits before any length is used. decodeManifest checks each
 * entry against the paths seen so far, the folders already listed and the data size still
 * unclaimed.
 */
#include "payloadformat.h"

#include "fileio.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace velmix::runtime {

namespace {

void putU16(std::string& out, std::uint16_t v) {
    // Low byte first: 0x1234 appends 0x34, then 0x12.
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Bounded reader with a sticky error: a read past the end marks it and returns zeros.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    std::size_t offset() const { return pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    // Assembles `width` bytes low byte first; the callers here use widths of 1, 2, 4 and 8.
    std::uint64_t uint(int width) {
        if (!has(static_cast<std::size_t>(width)))
            return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                 << (8 * i);
        pos_ += static_cast<std::size_t>(width);
        return v;
    }
    std::string_view bytes(std::size_t n) {
        if (!has(n))
            return {};
        std::string_view v = bytes_.substr(pos_, n);
        pos_ += n;
        return v;
    }

private:
    bool has(std::size_t n) {
        // Comparing with the remaining size rather than computing pos_ + n cannot overflow, even
        // for a huge n.
        if (ok_ && n <= bytes_.size() - pos_)
            return true;
        ok_ = false;
        return false;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

[[noreturn]] void damaged(const std::string& detail) {
    fail("the show program's runtime is damaged (" + detail + ")");
}

} // namespace

std::string_view parentPath(std::string_view path) {
    auto slash = path.rfind('/');
    // Only the last '/' counts: "a/b/c" gives "a/b".
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool isConfinedPath(std::string_view path) {
    if (path.empty() || path.size() > kMaxPathLength || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('/', start);
        std::string_view name =
            path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // An empty name catches leading, trailing and doubled slashes, so "/lib", "lib/" and
        // "a//b" are all rejected.
        if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength)
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

bool isConfinedLink(std::string_view linkPath, std::string_view target) {
    if (target.empty() || target.size() > kMaxPathLength || target.front() == '/' ||
        target.find('\0') != std::string_view::npos)
        return false;
    // The link's depth is the number of slashes in its path: "lib/x" sits one folder deep and may
    // climb once.
    std::size_t depth = static_cast<std::size_t>(std::count(linkPath.begin(), linkPath.end(), '/'));
    std::size_t climbs = 0;
    // Only leading "../" components are counted; a ".." further on makes isConfinedPath fail.
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        ++climbs;
    }
    if (target == "..") // the folder itself, some levels up
        return climbs + 1 <= depth;
    // Example: link "lib/x" (depth 1) with target "../../etc" climbs twice and is rejected.
    return climbs <= depth && isConfinedPath(target);
}

std::string encodeHeader(const PayloadHeader& header) {
    std::string out(kPayloadMagic, sizeof kPayloadMagic);
    putU32(out, kPayloadVersion);
    putU32(out, kHeaderSize);
    putU64(out, header.manifestSize);
    putU64(out, header.manifestPackedSize);
    putU64(out, header.dataSize);
    putU64(out, header.dataPackedSize);
    putU64(out, header.entryCount);
    out.append(reinterpret_cast<const char*>(header.digest.data()), header.digest.size());
    // The fields take 8 + 4 + 4 + 5 * 8 = 56 bytes before the digest; the rest up to kHeaderSize
    // is zero padding.
    out.resize(kHeaderSize, '\0');
    return out;
}

PayloadHeader decodeHeader(std::string_view bytes) {
    Reader r(bytes);
    std::string_view magic = r.bytes(sizeof kPayloadMagic);
    if (!r.ok() || magic != std::string_view(kPayloadMagic, sizeof kPayloadMagic))
        fail("the show program carries no runtime, or it is damaged (no runtime header after "
             "the launcher)");
    std::uint64_t version = r.uint(4);
    std::uint64_t headerSize = r.uint(4);
    // The stored header size must equal kHeaderSize, so a layout with another header length is
    // refused like an unknown version.
    if (version != kPayloadVersion || headerSize != kHeaderSize)
        fail("the show program's runtime has format version " + std::to_string(version) +
             ", which this launcher does not read");
    PayloadHeader h;
    h.manifestSize = r.uint(8);
    h.manifestPackedSize = r.uint(8);
    h.dataSize = r.uint(8);
    h.dataPackedSize = r.uint(8);
    h.entryCount = r.uint(8);
    std::string_view digest = r.bytes(h.digest.size());
    // Thanks to the sticky error, this single ok() check covers all five size fields and the
    // digest.
    if (!r.ok())
        damaged("short header");
    std::memcpy(h.digest.data(), digest.data(), h.digest.size());
    // entryCount is capped before the product is taken, so the multiplication cannot overflow; for
    // example, 1000 entries need at least 32000 manifest bytes.
    if (h.manifestSize > kMaxManifestSize || h.entryCount > kMaxEntries ||
        h.entryCount * kEntryHeadSize > h.manifestSize)
        damaged("manifest size out of range");
    // Packed sizes are checked against the file by the caller; keep the sum from overflowing.
    if (h.manifestPackedSize > (1ull << 40) || h.dataPackedSize > (1ull << 40) ||
        h.dataSize > (1ull << 40))
        damaged("size out of range");
    return h;
}

std::string encodeManifest(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        // Kind, zero byte, mode, two lengths and size take 16 bytes; with the 16-byte digest that
        // makes kEntryHeadSize.
        out += static_cast<char>(e.kind);
        out += '\0';
        putU16(out, e.mode);
        putU16(out, static_cast<std::uint16_t>(e.path.size()));
        putU16(out, static_cast<std::uint16_t>(e.target.size()));
        // Non-files store size 0, which decodeManifest requires of them, and a zeroed digest.
        putU64(out, e.kind == EntryKind::File ? e.size : 0);
        if (e.kind == EntryKind::File)
            out.append(reinterpret_cast<const char*>(e.digest.data()), e.digest.size());
        else
            out.append(e.digest.size(), '\0');
        out += e.path;
        out += e.target;
    }
    return out;
}

std::vector<Entry> decodeManifest(std::string_view bytes, std::uint64_t entryCount,
                                  std::uint64_t dataSize) {
    Reader r(bytes);
    std::vector<Entry> entries;
    // The views point into `bytes`, which outlives the loop; `folders` holds only directories, so
    // a parent must be one of them.
    std::unordered_set<std::string_view> seen, folders;
    std::uint64_t total = 0;
    // Each pass reads a whole entry first, so a single ok() afterwards covers all of its fields.
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        Entry e;
        std::uint64_t kind = r.uint(1);
        std::uint64_t zero = r.uint(1);
        e.mode = static_cast<std::uint16_t>(r.uint(2));
        std::size_t pathLength = static_cast<std::size_t>(r.uint(2));
        std::size_t targetLength = static_cast<std::size_t>(r.uint(2));
        e.size = r.uint(8);
        std::string_view digest = r.bytes(e.digest.size());
        std::string_view path = r.bytes(pathLength);
        std::string_view target = r.bytes(targetLength);
        if (!r.ok())
            damaged("manifest ends inside entry " + std::to_string(i));
        if (zero != 0 || kind < 1 || kind > 3)
            damaged("unknown entry kind in the manifest");
        e.kind = static_cast<EntryKind>(kind);
        std::memcpy(e.digest.data(), digest.data(), e.digest.size());
        if (!isConfinedPath(path))
            damaged("a path leaves the runtime folder");
        std::string_view parent = parentPath(path);
        // A parent must come earlier and be a directory: "lib/a" listed after a file "lib" fails
        // here.
        if (!parent.empty() && !folders.count(parent))
            damaged("\"" + std::string(path) + "\" comes before its folder");
        if (!seen.insert(path).second)
            damaged("\"" + std::string(path) + "\" is listed twice");
        bool valid = false;
        switch (e.kind) {
        case EntryKind::Directory:
            valid = e.mode == 0755 && e.size == 0 && targetLength == 0;
            folders.insert(path);
            break;
        case EntryKind::File:
            valid = (e.mode == 0644 || e.mode == 0755) && targetLength == 0 &&
                    e.size <= dataSize - total;
            total += valid ? e.size : 0;
            break;
        case EntryKind::Symlink:
            valid = e.mode == 0777 && e.size == 0 && isConfinedLink(path, target);
            break;
        }
        if (!valid)
            damaged("bad entry \"" + std::string(path) + "\"");
        e.path = path;
        e.target = target;
        entries.push_back(std::move(e));
    }
    // Leftover manifest bytes, or file sizes adding up to less than dataSize, both mean the
    // manifest and the data disagree.
    if (!r.atEnd() || total != dataSize)
        damaged("the manifest does not match the data");
    return entries;
}

} // namespace velmix::runtime
