#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;

namespace velmix::runtime {

// Window of the data frame's long-distance matching: 2^27 = 128 MB. Unpacking needs that much
// memory at most; it is what lets a library repeated in two folders cost nothing twice.
inline constexpr int kWindowLog = 27;

// Compresses one zstd frame into a file descriptor.
class ZstdWriter {
public:
    ZstdWriter(int fd, int level, bool longWindow, std::string what);
    ~ZstdWriter();
    ZstdWriter(const ZstdWriter&) = delete;
    ZstdWriter& operator=(const ZstdWriter&) = delete;
    void write(const void* data, std::size_t size);
    void finish();
    std::uint64_t packedSize() const { return packed_; }

private:
    void drain(int mode, const void* data, std::size_t size);
    ZSTD_CCtx_s* ctx_;
    int fd_;
    std::string what_;
    std::string out_;
    std::uint64_t packed_ = 0;
};

// Reads one zstd frame from a bounded region of a file; a frame running past the region, a bad
// checksum or data after the frame is reported as damage.
class ZstdReader {
public:
    ZstdReader(int fd, std::uint64_t offset, std::uint64_t size);
    ~ZstdReader();
    ZstdReader(const ZstdReader&) = delete;
    ZstdReader& operator=(const ZstdReader&) = delete;
    // Fills `size` bytes; throws when the frame ends first.
    void read(void* buffer, std::size_t size);
    // Throws unless the frame ends here and it used the whole region.
    void expectEnd();

private:
    std::size_t decode(void* buffer, std::size_t size);
    ZSTD_DCtx_s* ctx_;
    int fd_;
    std::uint64_t offset_, remaining_;
    std::string in_;
    std::size_t inPos_ = 0;
    bool frameDone_ = false;
};

} // namespace velmix::runtime
