#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmix::runtime {

// Every failure of packing, unpacking or checking a runtime: one line a user can act on.
class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that failed because the disk (or the user's quota) is full: worth trying again once
// room has been made.
class DiskFullError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

[[noreturn]] void fail(const std::string& message);
// "<what>: <strerror(err)>", with a plain word for a full disk (then a DiskFullError).
[[noreturn]] void failErrno(const std::string& what, int err);

// Owns a file descriptor and closes it.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();
    int get() const { return fd_; }
    int release();
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Reads exactly `size` bytes at `offset`; false when the file ends first. Other errors throw.
bool readAt(int fd, std::uint64_t offset, void* buffer, std::size_t size, const std::string& what);
// Reads up to `size` bytes from the current position; returns the count, 0 at the end.
std::size_t readSome(int fd, void* buffer, std::size_t size, const std::string& what);
// Writes all bytes or throws (a full disk included).
void writeAll(int fd, const void* data, std::size_t size, const std::string& what);
// Writes all bytes; returns 0 or the errno value of the failure.
int tryWriteAll(int fd, const void* data, std::size_t size);

// True for errors that mean the disk (or the user's quota) is full.
bool isDiskFull(int err);

} // namespace velmix::runtime
