#pragma once
#include "payloadformat.h"

#include <string>

namespace velmix::runtime {

struct PackOptions {
    int level = 19;
    bool longWindow = true;
};

struct PackResult {
    std::uint64_t treeBytes = 0; // the files' contents, unpacked
    std::uint64_t payloadBytes = 0;
    std::size_t entries = 0;
    TreeDigest digest{};
};

// Packs every folder, file and symlink under `treeDir` into the payload file `outPath`, written
// beside it and renamed into place when complete. The same tree gives the same bytes. Throws
// RuntimeError for other kinds of files, paths or links leaving the tree, and write errors.
PackResult packRuntimeTree(const std::string& treeDir, const std::string& outPath,
                           const PackOptions& options = {});

// The tree's entries in packing order (parents first, names in byte order), with digests.
std::vector<Entry> scanRuntimeTree(const std::string& treeDir);

} // namespace velmix::runtime
