#pragma once
// FFmpeg's input and output on a file descriptor we opened ourselves, so the library never opens
// the file by name: the muxer writes through it, and its second pass (the index moved to the
// front) reads the same file back through it.
struct AVFormatContext;
struct AVIOContext;

namespace velmix::video {

// An I/O context reading or writing the open `descriptor` from its start, at a position of its
// own (pread and pwrite: several contexts on one descriptor do not disturb each other). Null
// when memory runs out.
AVIOContext* openDescriptorIo(int descriptor, bool write);
// Flushes what is buffered and frees the context; returns 0 or the first write error (an
// AVERROR) the context met. Null is left behind.
int closeDescriptorIo(AVIOContext** io);

// Writes the muxer's output to `descriptor` and has it read the file back from there too.
// Returns 0 or an AVERROR. The muxer's own context (format->pb) is closed with
// closeDescriptorIo.
int writeThroughDescriptor(AVFormatContext* format, int descriptor);

} // namespace velmix::video
