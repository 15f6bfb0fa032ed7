/*
 * Packs a folder tree into a payload file. scanRuntimeTree walks the tree depth first through
 * scanFolder, sorting each folder's names, so a folder comes before its contents and every run
 * gives the same order. For each entry it records the kind, a normalized mode, and either the link
 * target or the file's size and digest. packRuntimeTree encodes those entries as the manifest and
 * writes the compressed manifest, then the compressed file contents in the same order, after a
 * reserved header gap. The header is written last, once the packed sizes are known, and packData
 * refuses any file whose second read differs from the scan.
 */
#include "runtimepacker.h"

#include "fileio.h"
#include "zstdstream.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix::runtime {

namespace {

// Read buffer of 1 << 20 = 1048576 bytes, used for hashing during the scan and for feeding the
// compressor.
constexpr std::size_t kBuffer = 1 << 20;

std::vector<std::string> sortedNames(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        failErrno("cannot read the folder " + dir, errno);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(d);
    // Sorting makes the order independent of how the filesystem lists names, so the same tree
    // always yields the same manifest.
    std::sort(names.begin(), names.end());
    return names;
}

UniqueFd openFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid())
        failErrno("cannot open " + path, errno);
    return fd;
}

void scanFolder(const std::string& root, const std::string& relative, std::vector<Entry>& out) {
    // `relative` is empty only for the root call, so top-level entries get plain names like "bin"
    // and nested ones "bin/tool".
    const std::string dir = relative.empty() ? root : root + "/" + relative;
    for (const std::string& name : sortedNames(dir)) {
        Entry e;
        e.path = relative.empty() ? name : relative + "/" + name;
        const std::string full = root + "/" + e.path;
        // The relative path is checked before anything on disk is read, so an unsuitable name
        // stops packing at once.
        if (!isConfinedPath(e.path))
            fail("cannot pack " + full + ": the path is too long or not plain");
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0)
            failErrno("cannot read " + full, errno);
        if (S_ISDIR(st.st_mode)) {
            e.kind = EntryKind::Directory;
            // Folders and links get fixed modes (0755, 0777) instead of their modes on disk, so
            // the packer's umask or local permissions do not change the payload.
            e.mode = 0755;
            out.push_back(e);
            scanFolder(root, e.path, out);
        } else if (S_ISLNK(st.st_mode)) {
            e.kind = EntryKind::Symlink;
            e.mode = 0777;
            std::string target(kMaxPathLength + 1, '\0');
            ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
            if (n < 0)
                failErrno("cannot read the link " + full, errno);
            // readlink does not add a terminator; only the first n bytes are the target.
            target.resize(static_cast<std::size_t>(n));
            if (!isConfinedLink(e.path, target))
                fail("cannot pack " + full + ": the link points outside the tree (" + target + ")");
            e.target = target;
            out.push_back(e);
        } else if (S_ISREG(st.st_mode)) {
            e.kind = EntryKind::File;
            // Any execute bit makes the file 0755, otherwise 0644: a 0700 script packs as 0755, a
            // 0600 data file as 0644.
            e.mode = (st.st_mode & 0111) ? 0755 : 0644;
            UniqueFd fd = openFile(full);
            FileHasher hasher;
            std::string buffer(kBuffer, '\0');
            // readSome returns 0 at end of file, which ends the loop; the size is the sum of all
            // chunks read.
            while (std::size_t n = readSome(fd.get(), buffer.data(), buffer.size(), full)) {
                hasher.add(buffer.data(), n);
                e.size += n;
            }
            e.digest = hasher.finish();
            out.push_back(e);
        } else {
            fail("cannot pack " + full + ": only folders, files and symlinks can be packed");
        }
        // The limit counts folders, links and files together, including those a recursive call has
        // just added.
        if (out.size() > kMaxEntries)
            fail("cannot pack " + root + ": more than " + std::to_string(kMaxEntries) + " entries");
    }
}

// Compresses the files' contents in manifest order, checking they did not change since the scan.
void packData(const std::string& root, const std::vector<Entry>& entries, ZstdWriter& writer) {
    // A single buffer serves every file, since files are read one after another.
    std::string buffer(kBuffer, '\0');
    for (const Entry& e : entries) {
        if (e.kind != EntryKind::File)
            continue;
        const std::string full = root + "/" + e.path;
        UniqueFd fd = openFile(full);
        FileHasher hasher;
        std::uint64_t size = 0;
        while (std::size_t n = readSome(fd.get(), buffer.data(), buffer.size(), full)) {
            hasher.add(buffer.data(), n);
            writer.write(buffer.data(), n);
            size += n;
        }
        // The manifest is already encoded from the scan, so a file edited between the two reads
        // would make the data disagree with its own manifest.
        if (size != e.size || hasher.finish() != e.digest)
            fail("cannot pack " + full + ": it changed while it was being packed");
    }
}

} // namespace

std::vector<Entry> scanRuntimeTree(const std::string& treeDir) {
    struct stat st;
    // stat follows a link, so `treeDir` itself may be a link to a folder; only entries below it
    // are read with lstat.
    if (::stat(treeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail("cannot pack " + treeDir + ": no such folder");
    std::vector<Entry> entries;
    scanFolder(treeDir, "", entries);
    return entries;
}

PackResult packRuntimeTree(const std::string& treeDir, const std::string& outPath,
                           const PackOptions& options) {
    std::vector<Entry> entries = scanRuntimeTree(treeDir);
    PayloadHeader header;
    const std::string manifest = encodeManifest(entries);
    if (manifest.size() > kMaxManifestSize)
        fail("cannot pack " + treeDir + ": its manifest is too large");
    header.manifestSize = manifest.size();
    header.entryCount = entries.size();
    // The digest is taken over the encoded manifest, so it covers every path, mode, link target,
    // size and file digest.
    header.digest = treeDigest(manifest);
    for (const Entry& e : entries)
        header.dataSize += e.size;

    // The payload is written under a ".part" name beside `outPath` and renamed only on success, so
    // `outPath` never holds a partial payload.
    const std::string temporary = outPath + ".part";
    UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out.valid())
        failErrno("cannot write " + temporary, errno);
    try {
        // The header goes first with the packed sizes known only at the end: write it last.
        if (::lseek(out.get(), kHeaderSize, SEEK_SET) < 0)
            failErrno("cannot write " + temporary, errno);
        // The manifest is a separate compressed stream finished before the data starts, which
        // gives its own packed size; only the data stream uses `options.longWindow`.
        ZstdWriter manifestWriter(out.get(), options.level, false, temporary);
        manifestWriter.write(manifest.data(), manifest.size());
        manifestWriter.finish();
        header.manifestPackedSize = manifestWriter.packedSize();
        ZstdWriter dataWriter(out.get(), options.level, options.longWindow, temporary);
        packData(treeDir, entries, dataWriter);
        dataWriter.finish();
        header.dataPackedSize = dataWriter.packedSize();
        const std::string head = encodeHeader(header);
        // The header fills the gap reserved at offset 0; a short write is treated as a failure.
        if (::pwrite(out.get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
            failErrno("cannot write " + temporary, errno);
        // fsync runs before the rename so the data is on disk before the name appears; release()
        // hands the descriptor to close so its error can be checked and UniqueFd does not close it
        // again.
        if (::fsync(out.get()) != 0 || ::close(out.release()) != 0)
            failErrno("cannot write " + temporary, errno);
        if (::rename(temporary.c_str(), outPath.c_str()) != 0)
            failErrno("cannot write " + outPath, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        // The ".part" file is already gone; the original error, including a changed file found by
        // packData, propagates unchanged.
        throw;
    }
    PackResult result;
    result.treeBytes = header.dataSize;
    result.payloadBytes = header.payloadSize();
    result.entries = entries.size();
    result.digest = header.digest;
    return result;
}

} // namespace velmix::runtime
