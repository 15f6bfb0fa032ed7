/*
 * Thin POSIX wrappers that turn failed system calls into RuntimeError messages, and a full disk or
 * quota into DiskFullError. The read and write loops retry on EINTR and carry on after short
 * transfers, so a caller sees the whole request done or one exception. tryWriteAll returns the
 * errno value for callers that decide for themselves, and writeAll is built on it. UniqueFd closes
 * its descriptor once, unless release() hands it away.
 */
#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace velmix::runtime {

void fail(const std::string& message) {
    throw RuntimeError(message);
}

bool isDiskFull(int err) {
    return err == ENOSPC || err == EDQUOT;
}

void failErrno(const std::string& what, int err) {
    if (isDiskFull(err))
        throw DiskFullError(what + ": the disk is full");
    fail(what + ": " + std::strerror(err));
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // The self check stops a self-move from closing the descriptor it is about to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool readAt(int fd, std::uint64_t offset, void* buffer, std::size_t size, const std::string& what) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // pread does not move the file position; a short count simply continues from the advanced
        // offset.
        ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno("cannot read " + what, errno);
        }
        // The file ended before `size` bytes: the bytes read so far stay in the buffer, but the
        // caller only learns false.
        if (n == 0)
            return false;
        out += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t readSome(int fd, void* buffer, std::size_t size, const std::string& what) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            failErrno("cannot read " + what, errno);
    }
}

int tryWriteAll(int fd, const void* data, std::size_t size) {
    const auto* in = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, in, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A zero-byte write for a nonzero size makes no progress; reporting ENOSPC ends the loop
        // instead of spinning, and it is shown as a full disk.
        if (n == 0)
            return ENOSPC;
        in += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

void writeAll(int fd, const void* data, std::size_t size, const std::string& what) {
    if (int err = tryWriteAll(fd, data, size))
        failErrno("cannot write " + what, err);
}

} // namespace velmix::runtime
