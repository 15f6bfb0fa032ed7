#pragma once
#include "payloadformat.h"

#include <cstdint>
#include <vector>

namespace velmix::runtime {

// A payload found in a file, its header and manifest read and checked; the file data stays in
// the file until it is unpacked.
struct Payload {
    int fd = -1; // not owned
    std::uint64_t offset = 0;
    PayloadHeader header;
    std::vector<Entry> entries;

    std::uint64_t dataOffset() const { return offset + kHeaderSize + header.manifestPackedSize; }
};

// Reads the payload at `offset` of the file `fd` of `fileSize` bytes (attachments may follow
// it). Throws RuntimeError when it is missing or damaged.
Payload readPayload(int fd, std::uint64_t offset, std::uint64_t fileSize);

// The payload that follows the ELF image of the program file `fd`.
Payload readAppendedPayload(int fd);

} // namespace velmix::runtime
