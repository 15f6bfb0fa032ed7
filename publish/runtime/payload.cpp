/*
 * Finds and checks a runtime payload inside a program file. It reads and decodes the fixed header,
 * checks the declared sizes against the file, then unpacks the zstd manifest and compares it with
 * the header's digest before decoding the entries. The file data itself is not read here.
 */
#include "payload.h"

#include "elfimage.h"
#include "fileio.h"
#include "zstdstream.h"

#include <cerrno>
#include <sys/stat.h>

namespace velmix::runtime {

Payload readPayload(int fd, std::uint64_t offset, std::uint64_t fileSize) {
    std::string head(kHeaderSize, '\0');
    // The offset check comes first, so fileSize - offset further down cannot wrap; a short read
    // means the file ends inside the header.
    if (offset > fileSize || !readAt(fd, offset, head.data(), head.size(), "the show program"))
        fail("the show program carries no runtime, or it is cut short");
    Payload p;
    p.fd = fd;
    p.offset = offset;
    p.header = decodeHeader(head);
    if (p.header.payloadSize() > fileSize - offset)
        fail("the show program is damaged: its runtime is cut short");

    // The declared size is capped by decodeHeader(), so this allocation is bounded.
    std::string manifest(p.header.manifestSize, '\0');
    ZstdReader reader(fd, offset + kHeaderSize, p.header.manifestPackedSize);
    reader.read(manifest.data(), manifest.size());
    reader.expectEnd();
    // The digest covers the unpacked manifest, so it is checked before decodeManifest relies on
    // any of its fields.
    if (treeDigest(manifest) != p.header.digest)
        fail("the show program's runtime is damaged (its manifest does not match its digest)");
    p.entries = decodeManifest(manifest, p.header.entryCount, p.header.dataSize);
    return p;
}

Payload readAppendedPayload(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        failErrno("cannot read the show program", errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // The payload must begin exactly where the ELF image ends.
    return readPayload(fd, elfImageEnd(fd, size), size);
}

} // namespace velmix::runtime
