/*
 * Streams one zstd frame into or out of a file. ZstdWriter passes the caller's data through the
 * compressor, writes each output block to the descriptor and counts the packed bytes; the frame is
 * only complete once finish() has run. ZstdReader decompresses a bounded region of the file on
 * demand, fetching its input in chunks of at most kChunk bytes. Callers read exact byte counts,
 * then call expectEnd to confirm that the frame and the region end together.
 */
#include "zstdstream.h"

#include "fileio.h"

#include <zstd.h>

namespace velmix::runtime {

namespace {
constexpr std::size_t kChunk = 1 << 17;

[[noreturn]] void damagedData(const std::string& detail) {
    fail("the show program's runtime is damaged (" + detail + ")");
}
} // namespace

ZstdWriter::ZstdWriter(int fd, int level, bool longWindow, std::string what)
    : ctx_(ZSTD_createCCtx()), fd_(fd), what_(std::move(what)), out_(ZSTD_CStreamOutSize(), '\0') {
    if (!ctx_)
        fail("out of memory");
    ZSTD_CCtx_setParameter(ctx_, ZSTD_c_compressionLevel, level);
    // The frame carries a checksum, so the reader reports corrupted content when the frame ends.
    ZSTD_CCtx_setParameter(ctx_, ZSTD_c_checksumFlag, 1);
    if (longWindow) {
        ZSTD_CCtx_setParameter(ctx_, ZSTD_c_enableLongDistanceMatching, 1);
        ZSTD_CCtx_setParameter(ctx_, ZSTD_c_windowLog, kWindowLog);
    }
}

ZstdWriter::~ZstdWriter() {
    ZSTD_freeCCtx(ctx_);
}

void ZstdWriter::drain(int mode, const void* data, std::size_t size) {
    ZSTD_inBuffer in{data, size, 0};
    for (;;) {
        ZSTD_outBuffer out{out_.data(), out_.size(), 0};
        std::size_t left =
            ZSTD_compressStream2(ctx_, &out, &in, static_cast<ZSTD_EndDirective>(mode));
        if (ZSTD_isError(left))
            fail("cannot compress " + what_ + ": " + ZSTD_getErrorName(left));
        writeAll(fd_, out_.data(), out.pos, what_);
        packed_ += out.pos;
        // Ending a frame returns the bytes still to flush and is done at 0; a plain write is done
        // once all input is taken, though output may stay buffered until finish().
        bool done = mode == ZSTD_e_end ? left == 0 : in.pos == in.size;
        if (done)
            return;
    }
}

void ZstdWriter::write(const void* data, std::size_t size) {
    drain(ZSTD_e_continue, data, size);
}

void ZstdWriter::finish() {
    drain(ZSTD_e_end, nullptr, 0);
}

ZstdReader::ZstdReader(int fd, std::uint64_t offset, std::uint64_t size)
    : ctx_(ZSTD_createDCtx()), fd_(fd), offset_(offset), remaining_(size) {
    if (!ctx_)
        fail("out of memory");
    // Frames written with the long window still decode, while any frame asking for a larger window
    // is refused as an error.
    ZSTD_DCtx_setParameter(ctx_, ZSTD_d_windowLogMax, kWindowLog);
}

ZstdReader::~ZstdReader() {
    ZSTD_freeDCtx(ctx_);
}

std::size_t ZstdReader::decode(void* buffer, std::size_t size) {
    if (inPos_ == in_.size() && remaining_ > 0) {
        // A 300000-byte region is read as 131072, 131072, then 37856 bytes.
        std::size_t n = remaining_ < kChunk ? static_cast<std::size_t>(remaining_) : kChunk;
        in_.resize(n);
        if (!readAt(fd_, offset_, in_.data(), n, "the show program"))
            damagedData("the file is cut short");
        offset_ += n;
        remaining_ -= n;
        inPos_ = 0;
    }
    ZSTD_inBuffer in{in_.data(), in_.size(), inPos_};
    ZSTD_outBuffer out{buffer, size, 0};
    std::size_t hint = ZSTD_decompressStream(ctx_, &out, &in);
    if (ZSTD_isError(hint))
        damagedData(std::string("compressed data: ") + ZSTD_getErrorName(hint));
    inPos_ = in.pos;
    frameDone_ = hint == 0;
    // No output, no input left and an unfinished frame means the frame was cut short; a zero-size
    // request legitimately yields nothing.
    if (out.pos == 0 && inPos_ == in_.size() && remaining_ == 0 && !frameDone_ && size > 0)
        damagedData("the compressed data ends early");
    return out.pos;
}

void ZstdReader::read(void* buffer, std::size_t size) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        if (frameDone_)
            damagedData("the compressed data ends early");
        std::size_t n = decode(out, size);
        out += n;
        size -= n;
    }
}

void ZstdReader::expectEnd() {
    char extra;
    while (!frameDone_) {
        // Any further decoded byte before the frame ends is data the caller did not ask for.
        if (decode(&extra, 1) != 0)
            damagedData("more data than the manifest lists");
    }
    if (inPos_ != in_.size() || remaining_ != 0)
        damagedData("bytes after the compressed data");
}

} // namespace velmix::runtime
