#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmix::runtime {

// Digest of one file's contents: XXH3-128. It is checked over the whole unpacked tree before
// every start, so it must be fast (about 15x BLAKE2b here); it guards against damage and stray
// changes in a private cache, where anything able to write could as well change the show program.
using FileDigest = std::array<std::uint8_t, 16>;
// Digest of a whole payload (BLAKE2b-256 of its manifest, which holds every file's digest): names
// the unpacked tree in the cache. Computed once per start over a small manifest.
using TreeDigest = std::array<std::uint8_t, 32>;

class FileHasher {
public:
    FileHasher();
    ~FileHasher();
    FileHasher(const FileHasher&) = delete;
    FileHasher& operator=(const FileHasher&) = delete;
    void add(const void* data, std::size_t size);
    FileDigest finish() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

FileDigest fileDigest(const void* data, std::size_t size);
TreeDigest treeDigest(std::string_view manifest);

std::string toHex(const std::uint8_t* data, std::size_t size);
template <std::size_t N> std::string toHex(const std::array<std::uint8_t, N>& digest) {
    return toHex(digest.data(), N);
}

} // namespace velmix::runtime
