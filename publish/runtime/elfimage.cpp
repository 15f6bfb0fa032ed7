/*
 * Finds where a 64-bit little-endian ELF image ends within a file. That end is the furthest byte
 * covered by the ELF header, the program and section header tables, each segment's file contents
 * and each section that occupies file bytes. Every range is checked against the file size, and a
 * range outside the file fails as a damaged show program.
 */
#include "elfimage.h"

#include "fileio.h"

#include <algorithm>
#include <cstring>
#include <elf.h>

namespace velmix::runtime {

namespace {

[[noreturn]] void notElf(const char* detail) {
    fail(std::string("the show program is damaged (its launcher: ") + detail + ")");
}

// The end of [offset, offset + size), checked against the file.
std::uint64_t extentEnd(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    // Written as size > fileSize - offset so that offset + size cannot overflow; the first test
    // keeps the subtraction from wrapping. E.g. fileSize 100, offset 90, size 20 fails.
    if (offset > fileSize || size > fileSize - offset)
        notElf("a table lies outside the file");
    return offset + size;
}

} // namespace

std::uint64_t elfImageEnd(int fd, std::uint64_t fileSize) {
    Elf64_Ehdr eh;
    if (!readAt(fd, 0, &eh, sizeof eh, "the show program"))
        notElf("too short");
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB)
        notElf("not a 64-bit ELF file");
    // Entry sizes must match the structs read below, or stepping by sizeof would misread entries;
    // a zero count skips the check.
    if ((eh.e_phnum && eh.e_phentsize != sizeof(Elf64_Phdr)) ||
        (eh.e_shnum && eh.e_shentsize != sizeof(Elf64_Shdr)))
        notElf("unexpected header sizes");
    std::uint64_t end = sizeof eh;
    end = std::max(end,
                   extentEnd(eh.e_phoff, std::uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr), fileSize));
    end = std::max(end,
                   extentEnd(eh.e_shoff, std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), fileSize));
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        readAt(fd, eh.e_phoff + i * sizeof ph, &ph, sizeof ph, "the show program");
        end = std::max(end, extentEnd(ph.p_offset, ph.p_filesz, fileSize));
    }
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        readAt(fd, eh.e_shoff + i * sizeof sh, &sh, sizeof sh, "the show program");
        // SHT_NOBITS sections take no file bytes, so their size would overstate the end.
        if (sh.sh_type != SHT_NOBITS)
            end = std::max(end, extentEnd(sh.sh_offset, sh.sh_size, fileSize));
    }
    return end;
}

} // namespace velmix::runtime
