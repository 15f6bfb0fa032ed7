/*
 * Adapts a file descriptor to FFmpeg's AVIOContext. Each context owns a Position, its descriptor
 * and its own offset, as its opaque, and its callbacks read and write with pread and pwrite at
 * that offset. writeThroughDescriptor makes a write context the muxer's pb and, through io_open,
 * answers every later open with a new context on the same descriptor. closeDescriptorIo frees the
 * Position, the buffer and the context.
 */
#include "export/descriptorio.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace velmix::video {

namespace {

constexpr int kBufferSize = 256 * 1024;

struct Position {
    int descriptor;
    int64_t offset = 0;
};

// A read interrupted by a signal is retried. Zero bytes read is the end of the file and is
// reported as AVERROR_EOF.
int readPacket(void* opaque, uint8_t* buffer, int size) {
    auto* p = static_cast<Position*>(opaque);
    ssize_t n;
    do
        n = pread(p->descriptor, buffer, size_t(size), p->offset);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return AVERROR(errno);
    if (n == 0)
        return AVERROR_EOF;
    p->offset += n;
    return int(n);
}

int writePacket(void* opaque, uint8_t* buffer, int size) {
    auto* p = static_cast<Position*>(opaque);
    // pwrite may write only part, so it loops until all is written. A zero return becomes EIO so
    // the loop cannot spin.
    for (int done = 0; done < size;) {
        const ssize_t n = pwrite(p->descriptor, buffer + done, size_t(size - done), p->offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(n < 0 ? errno : EIO);
        done += int(n);
        p->offset += n;
    }
    return size;
}

int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* p = static_cast<Position*>(opaque);
    struct stat st {};
    // AVSEEK_FORCE is stripped before whence is compared.
    const int how = whence & ~AVSEEK_FORCE;
    if (how == AVSEEK_SIZE || how == SEEK_END) {
        if (fstat(p->descriptor, &st) != 0)
            return AVERROR(errno);
        if (how == AVSEEK_SIZE)
            return st.st_size;
    }
    // st is only filled for SEEK_END and AVSEEK_SIZE, the only cases that use its size.
    const int64_t base = how == SEEK_SET ? 0 : how == SEEK_CUR ? p->offset : st.st_size;
    if (how != SEEK_SET && how != SEEK_CUR && how != SEEK_END)
        return AVERROR(EINVAL);
    // A position before the start is refused and the offset stays where it was.
    if (base + offset < 0)
        return AVERROR(EINVAL);
    p->offset = base + offset;
    return p->offset;
}

int openForMuxer(AVFormatContext* format, AVIOContext** io, const char*, int flags,
                 AVDictionary**) {
    // Only the file being written is ever asked for (its second pass reads it back).
    const int descriptor = int(reinterpret_cast<intptr_t>(format->opaque));
    *io = openDescriptorIo(descriptor, (flags & AVIO_FLAG_WRITE) != 0);
    return *io ? 0 : AVERROR(ENOMEM);
}

int closeForMuxer(AVFormatContext*, AVIOContext* io) {
    return closeDescriptorIo(&io);
}

} // namespace

AVIOContext* openDescriptorIo(int descriptor, bool write) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    auto* position = new Position{descriptor};
    AVIOContext* io = buffer ? avio_alloc_context(buffer, kBufferSize, write ? 1 : 0, position,
                                                  write ? nullptr : readPacket,
                                                  write ? writePacket : nullptr, seek)
                             : nullptr;
    // If the buffer or the context cannot be allocated, whatever was allocated is released, so
    // null owns nothing.
    if (!io) {
        av_free(buffer);
        delete position;
    }
    return io;
}

int closeDescriptorIo(AVIOContext** io) {
    if (!*io)
        return 0;
    if ((*io)->write_flag)
        avio_flush(*io);
    const int error = (*io)->error;
    delete static_cast<Position*>((*io)->opaque);
    // The buffer is freed here, apart from the context.
    av_freep(&(*io)->buffer);
    avio_context_free(io);
    return error < 0 ? error : 0;
}

int writeThroughDescriptor(AVFormatContext* format, int descriptor) {
    format->pb = openDescriptorIo(descriptor, true);
    if (!format->pb)
        return AVERROR(ENOMEM);
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->opaque = reinterpret_cast<void*>(intptr_t(descriptor));
    format->io_open = openForMuxer;
    format->io_close2 = closeForMuxer;
    return 0;
}

} // namespace velmix::video
