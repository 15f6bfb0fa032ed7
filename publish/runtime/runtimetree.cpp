/*
 * Checks and writes unpacked runtime trees through folder descriptors. verifyTree compares a tree
 * on disk with a manifest in two passes. The first checks each entry's kind, mode, link target,
 * size and content digest on up to three threads. The second counts each folder's children to
 * catch entries the manifest does not list. unpackTree recreates the manifest's entries in order
 * under `rootFd` while a producer thread decompresses file contents into a ChunkPipe, hashing each
 * file as it is written. removeTree deletes a file or a whole folder below `parentFd`, recursing
 * through descriptors.
 */
#include "runtimetree.h"

#include "fileio.h"
#include "zstdstream.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace velmix::runtime {

namespace {

// 1 MiB: the size of each ChunkPipe chunk and of each verifying thread's read buffer.
constexpr std::size_t kBuffer = 1 << 20;

// Number of entries in the folder `path` ("" for the root), or -1 when it cannot be listed.
long countChildren(int rootFd, const std::string& path) {
    // openat needs a name, so "" becomes "."; with O_NOFOLLOW a link standing where a folder
    // should be fails and gives -1, which never equals a manifest count.
    int fd = ::openat(rootFd, path.empty() ? "." : path.c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // On success fdopendir takes over fd and closedir closes it; on failure fd is still ours to
    // close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -1;
    }
    long count = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name != "." && name != "..")
            ++count;
    }
    ::closedir(dir);
    return count;
}

std::string checkFile(int rootFd, const Entry& e) {
    // O_NOFOLLOW makes a link in place of a file fail to open, so it is reported as missing.
    UniqueFd fd(::openat(rootFd, e.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return e.path + ": missing or not a file";
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return e.path + ": not a file";
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the type bits, so a
    // 0755 file changed to 0775 is reported.
    if ((st.st_mode & 07777) != e.mode)
        return e.path + ": mode changed";
    // Size is compared before reading, so a file cut short or grown is reported without hashing
    // it.
    if (static_cast<std::uint64_t>(st.st_size) != e.size)
        return e.path + ": size changed";
    // Read, not mapped: a file cut short under a mapping would kill the launcher.
    thread_local std::string buffer(kBuffer, '\0');
    // The buffer is thread_local because verifyTree runs checkFile on several threads at once.
    FileHasher hasher;
    std::uint64_t total = 0;
    while (std::size_t n = readSome(fd.get(), buffer.data(), buffer.size(), e.path)) {
        hasher.add(buffer.data(), n);
        total += n;
    }
    // The total is checked as well because the file may change between fstat and the read.
    if (total != e.size || hasher.finish() != e.digest)
        return e.path + ": content differs";
    return {};
}

std::string checkEntry(int rootFd, const Entry& e) {
    struct stat st;
    switch (e.kind) {
    case EntryKind::Directory:
        if (::fstatat(rootFd, e.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode))
            return e.path + ": missing or not a folder";
        if ((st.st_mode & 07777) != e.mode)
            return e.path + ": mode changed";
        return {};
    case EntryKind::Symlink: {
        // readlinkat does not add a terminator, so only the first n bytes are compared with the
        // recorded target.
        char target[kMaxPathLength + 1];
        ssize_t n = ::readlinkat(rootFd, e.path.c_str(), target, sizeof target);
        if (n < 0 || std::string_view(target, static_cast<std::size_t>(n)) != e.target)
            return e.path + ": link missing or changed";
        return {};
    }
    case EntryKind::File:
        return checkFile(rootFd, e);
    }
    // Reached only when `e.kind` holds a value outside the three cases.
    return e.path + ": unknown entry";
}

} // namespace

std::string verifyTree(int rootFd, const std::vector<Entry>& entries) {
    // Files are hashed on every core: this check runs before every start.
    std::vector<std::string> problems(entries.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // fetch_add hands each index to exactly one thread; a thread stops once it draws an index
        // past the end.
        for (std::size_t i; (i = next.fetch_add(1)) < entries.size();)
            problems[i] = checkEntry(rootFd, entries[i]);
    };
    // hardware_concurrency may return 0; clamping gives 1 to 3, so 0 to 2 helpers join the calling
    // thread, e.g. 8 cores give 2 helpers and 0 gives none.
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 3u) - 1;
    std::vector<std::thread> threads;
    // With zero or one entry no helper thread is started.
    for (unsigned i = 0; i < helpers && entries.size() > 1; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (const std::string& problem : problems)
        if (!problem.empty())
            return problem;

    // The root is seeded with 0 so that even an empty manifest requires an empty root folder.
    std::unordered_map<std::string_view, long> children{{std::string_view(), 0}};
    for (const Entry& e : entries) {
        // Each entry counts toward its parent, and folders start at 0 so a listed empty folder
        // must be empty on disk: "bin", "bin/a", "bin/b" give the root 1 and "bin" 2.
        ++children[parentPath(e.path)];
        if (e.kind == EntryKind::Directory)
            children.try_emplace(e.path, 0);
    }
    // Every listed entry is there; equal counts mean nothing was added.
    for (const auto& [folder, count] : children) {
        // The first pass proved every listed entry exists, so a larger count means an extra entry;
        // a folder that cannot be listed gives -1 and fails too.
        if (countChildren(rootFd, std::string(folder)) != count)
            return (folder.empty() ? std::string(".") : std::string(folder)) +
                   ": holds entries the runtime does not list";
    }
    return {};
}

namespace {

// Hands the unpacked data from the thread that decompresses it to the one that writes the
// files, through a few recycled buffers, so decompressing and writing overlap.
class ChunkPipe {
public:
    // `bytes` always holds kBuffer bytes; `size` is how many of them carry data.
    struct Chunk {
        std::string bytes;
        std::size_t size = 0;
    };
    // All four chunks start free, so the producer can run at most four chunks ahead of the writer.
    ChunkPipe() {
        for (Chunk& c : pool_) {
            c.bytes.resize(kBuffer);
            free_.push_back(&c);
        }
    }
    // Producer side. acquire() returns nothing once the consumer has given up.
    Chunk* acquire() {
        std::unique_lock lock(mutex_);
        // The producer blocks while every chunk is full or being written.
        changed_.wait(lock, [&] { return cancelled_ || !free_.empty(); });
        if (cancelled_)
            return nullptr;
        Chunk* c = free_.front();
        free_.pop_front();
        return c;
    }
    void publish(Chunk* c) {
        std::lock_guard lock(mutex_);
        full_.push_back(c);
        changed_.notify_all();
    }
    void finish(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        finished_ = true;
        error_ = error;
        changed_.notify_all();
    }
    // Consumer side. take() returns nothing when the producer ended (see error()).
    Chunk* take() {
        std::unique_lock lock(mutex_);
        // Chunks published before finish are still handed out afterwards, so take returns null
        // only once the producer has ended and every chunk is drained.
        changed_.wait(lock, [&] { return finished_ || !full_.empty(); });
        if (full_.empty())
            return nullptr;
        Chunk* c = full_.front();
        full_.pop_front();
        return c;
    }
    void release(Chunk* c) {
        std::lock_guard lock(mutex_);
        free_.push_back(c);
        changed_.notify_all();
    }
    // Cancelling only wakes and stops acquire; the consumer side is unaffected.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }
    std::exception_ptr error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    // A fixed array keeps the Chunk pointers held in the queues valid for the pipe's whole life.
    std::array<Chunk, 4> pool_;
    std::deque<Chunk*> free_, full_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false, cancelled_ = false;
    std::exception_ptr error_;
};

// Decompresses every file's contents in manifest order, one file never sharing a chunk.
void produceData(const Payload& payload, ChunkPipe& pipe) {
    try {
        ZstdReader data(payload.fd, payload.dataOffset(), payload.header.dataPackedSize);
        for (const Entry& e : payload.entries) {
            // Folders and links start with `left` at 0 and use no chunk; a 2621440-byte file gives
            // chunks of 1048576, 1048576 and 524288 bytes, so no chunk spans two files.
            for (std::uint64_t left = e.kind == EntryKind::File ? e.size : 0; left > 0;) {
                ChunkPipe::Chunk* c = pipe.acquire();
                // Null means the writer has stopped; the producer ends without an error of its
                // own.
                if (!c)
                    return pipe.finish(nullptr);
                c->size = left < kBuffer ? static_cast<std::size_t>(left) : kBuffer;
                data.read(c->bytes.data(), c->size);
                pipe.publish(c);
                left -= c->size;
            }
        }
        data.expectEnd();
        pipe.finish(nullptr);
    } catch (...) {
        // Any failure while reading or decompressing reaches the writer through finish and
        // error().
        pipe.finish(std::current_exception());
    }
}

} // namespace

void unpackTree(const Payload& payload, int rootFd, const std::string& where) {
    // Disk-full errors become DiskFullError with the needed size rounded up to whole MB, e.g.
    // 2500000 bytes gives 2500000 / 1000000 + 1 = 3 MB; other errors go through failErrno.
    const auto writeFailed = [&](int err) {
        if (isDiskFull(err))
            throw DiskFullError("not enough disk space to unpack the show's runtime into " + where +
                                " (it needs " +
                                std::to_string(payload.header.dataSize / 1000000 + 1) + " MB)");
        failErrno("cannot unpack the show's runtime into " + where, err);
    };
    ChunkPipe pipe;
    // `payload` and `pipe` are passed by reference, so both must outlive the thread; Join's
    // destructor ensures that.
    std::thread producer(produceData, std::cref(payload), std::ref(pipe));
    // Whatever ends the writing, the producer is stopped and joined before the pipe goes.
    struct Join {
        ChunkPipe& pipe;
        std::thread& thread;
        ~Join() {
            // Cancelling first wakes a producer blocked in acquire, so the join cannot hang when
            // writing stops early.
            pipe.cancel();
            thread.join();
        }
    } join{pipe, producer};
    const auto nextChunk = [&] {
        ChunkPipe::Chunk* c = pipe.take();
        if (!c) {
            if (std::exception_ptr error = pipe.error())
                std::rethrow_exception(error);
            fail("the show program's runtime is damaged (its data ends early)");
        }
        return c;
    };

    for (const Entry& e : payload.entries) {
        switch (e.kind) {
        case EntryKind::Directory:
            // mkdirat's mode is reduced by the umask, so fchmodat sets the exact mode; a folder
            // already in place makes mkdirat fail, so the target must be empty.
            if (::mkdirat(rootFd, e.path.c_str(), e.mode) != 0 ||
                ::fchmodat(rootFd, e.path.c_str(), e.mode, 0) != 0)
                writeFailed(errno);
            break;
        case EntryKind::Symlink:
            if (::symlinkat(e.target.c_str(), rootFd, e.path.c_str()) != 0)
                writeFailed(errno);
            break;
        case EntryKind::File: {
            UniqueFd fd(::openat(rootFd, e.path.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, e.mode));
            if (!fd.valid() || ::fchmod(fd.get(), e.mode) != 0)
                writeFailed(errno);
            FileHasher hasher;
            for (std::uint64_t left = e.size; left > 0;) {
                ChunkPipe::Chunk* c = nextChunk();
                hasher.add(c->bytes.data(), c->size);
                const int err = tryWriteAll(fd.get(), c->bytes.data(), c->size);
                // `left` is updated and the chunk returned to the pool before the write error is
                // raised, so the chunk is never lost.
                left -= c->size;
                pipe.release(c);
                if (err)
                    writeFailed(err);
            }
            // The digest covers the bytes as written, taken from the chunks without reading the
            // file back.
            if (hasher.finish() != e.digest)
                fail("the show program's runtime is damaged (" + e.path +
                     " does not match its digest)");
            // close can report a delayed write failure such as a full disk, so it goes through
            // writeFailed too.
            if (::close(fd.release()) != 0)
                writeFailed(errno);
            break;
        }
        }
    }
    // The producer ends after checking that the data ended where the manifest said.
    if (pipe.take())
        fail("the show program's runtime is damaged (more data than its manifest lists)");
    // take() has returned null, so the producer has finished; a failure from its final end-of-data
    // check is raised here.
    if (std::exception_ptr error = pipe.error())
        std::rethrow_exception(error);
}

void removeTree(int parentFd, const std::string& name, const std::string& where) {
    // ENOENT counts as success, so removing something already gone does nothing.
    if (::unlinkat(parentFd, name.c_str(), 0) == 0 || errno == ENOENT)
        return;
    // unlinkat on a folder fails with EISDIR or EPERM depending on the system; both lead to the
    // folder branch.
    if (errno != EISDIR && errno != EPERM)
        failErrno("cannot remove " + where + "/" + name, errno);
    // A folder: make sure it can be listed and emptied, whatever mode it was left with.
    ::fchmodat(parentFd, name.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
    int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        failErrno("cannot remove " + where + "/" + name, errno);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        failErrno("cannot remove " + where + "/" + name, errno);
    }
    // Names are gathered before anything is deleted, so deleting does not disturb the readdir
    // walk.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    try {
        for (const std::string& child : names)
            removeTree(::dirfd(dir), child, where + "/" + name);
    } catch (...) {
        ::closedir(dir);
        throw;
    }
    ::closedir(dir);
    // ENOENT is tolerated here as well, in case the folder disappeared after it was emptied.
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        failErrno("cannot remove " + where + "/" + name, errno);
}

} // namespace velmix::runtime
