/*
 * Hashes file contents with XXH3-128, either in one call or piece by piece through FileHasher. It
 * hashes a manifest with libsodium's generic hash (BLAKE2b, 32-byte output). File digests are
 * returned in XXH128's big-endian canonical byte order, and toHex prints any digest as lowercase
 * hex.
 */
#include "digest.h"

#define XXH_INLINE_ALL
#include <sodium.h>
#include <xxhash.h>

namespace velmix::runtime {

struct FileHasher::State {
    XXH3_state_t xxh;
};

// The state is reset once here. add() may then be called any number of times, and finish() reads
// the digest without ending the stream.
FileHasher::FileHasher() : state_(std::make_unique<State>()) {
    XXH3_128bits_reset(&state_->xxh);
}

FileHasher::~FileHasher() = default;

void FileHasher::add(const void* data, std::size_t size) {
    XXH3_128bits_update(&state_->xxh, data, size);
}

static FileDigest canonical(XXH128_hash_t hash) {
    XXH128_canonical_t bytes;
    XXH128_canonicalFromHash(&bytes, hash);
    FileDigest digest;
    std::copy(std::begin(bytes.digest), std::end(bytes.digest), digest.begin());
    return digest;
}

FileDigest FileHasher::finish() const {
    return canonical(XXH3_128bits_digest(&state_->xxh));
}

FileDigest fileDigest(const void* data, std::size_t size) {
    return canonical(XXH3_128bits(data, size));
}

TreeDigest treeDigest(std::string_view manifest) {
    TreeDigest digest;
    // With no key (null, 0) the hash is unkeyed; digest.size() (32) sets the output length.
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(),
                       nullptr, 0);
    return digest;
}

// Two hex digits per byte, high nibble first: byte 0xA7 gives "a7".
std::string toHex(const std::uint8_t* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

} // namespace velmix::runtime
