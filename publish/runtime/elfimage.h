#pragma once
#include <cstdint>

namespace velmix::runtime {

// Where the ELF image at the start of the file `fd` (of `fileSize` bytes) ends: the furthest of
// its headers, segments, sections and section header table. Whatever follows was appended.
// Throws RuntimeError when the file is no 64-bit little-endian ELF or a table lies outside it.
std::uint64_t elfImageEnd(int fd, std::uint64_t fileSize);

} // namespace velmix::runtime
