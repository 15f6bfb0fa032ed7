#include "mappedfile.h"

#include "errors.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <QFile>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmix {

namespace {

// The mappings the SIGBUS handler knows. A fixed table of atomics: the handler may run at any
// moment on any thread, so it takes no lock and allocates nothing.
constexpr int kSlots = 64;
constexpr uintptr_t kNotCut = UINTPTR_MAX;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<uintptr_t> begin{0}; // 0 while the slot describes no mapping
    std::atomic<uintptr_t> end{0};   // the mapping's end, a page boundary
    std::atomic<uintptr_t> cut{kNotCut};
    int fd = -1; // the file, kept open to read it and to learn its present size and time
};
Slot mappingSlots[kSlots];
struct sigaction previousAction;

uintptr_t pageSize() {
    static const uintptr_t size = uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

void passOn(int signal, siginfo_t* info, void* context) {
    if (previousAction.sa_flags & SA_SIGINFO) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // Not ours and nobody else's: the default action ends the program as it would have.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& slot : mappingSlots) {
        const uintptr_t begin = slot.begin.load();
        const uintptr_t end = slot.end.load();
        if (begin == 0 || address < begin || address >= end)
            continue;
        // The file ends before this page: the rest of the mapping reads as zeros from now on.
        const uintptr_t page = address & ~(pageSize() - 1);
        void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        uintptr_t cut = slot.cut.load();
        while (page < cut && !slot.cut.compare_exchange_weak(cut, page)) {
        }
        return;
    }
    passOn(signal, info, context);
}

void installHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousAction);
    });
}

qint64 modificationTime(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

int takeSlot() {
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (mappingSlots[i].taken.compare_exchange_strong(expected, true))
            return i;
    }
    return -1;
}

[[noreturn]] void fail(const QString& fileName, const char* what) {
    throw Error("Cannot map file \"" + fileName.toStdString() + "\": " + what);
}

} // namespace

std::shared_ptr<const MappedFile> MappedFile::open(const QString& fileName) {
    installHandler();
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(fileName, std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        fail(fileName, "not a regular file with content");
    }
    const qint64 size = info.st_size;
    void* data = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        const int error = errno;
        ::close(fd);
        fail(fileName, std::strerror(error));
    }
    const int slot = takeSlot();
    if (slot < 0) {
        munmap(data, size_t(size));
        ::close(fd);
        fail(fileName, "too many files mapped");
    }
    Slot& s = mappingSlots[slot];
    s.fd = fd;
    s.cut = kNotCut;
    s.end =
        (reinterpret_cast<uintptr_t>(data) + uintptr_t(size) + pageSize() - 1) & ~(pageSize() - 1);
    s.begin = reinterpret_cast<uintptr_t>(data);
    return std::shared_ptr<const MappedFile>(new MappedFile(
        fileName, static_cast<const char*>(data), size, slot, modificationTime(info)));
}

MappedFile::MappedFile(QString fileName, const char* data, qint64 size, int slot, qint64 modified)
    : fileName_(std::move(fileName)), data_(data), size_(size), slot_(slot), modified_(modified) {
}

MappedFile::~MappedFile() {
    Slot& s = mappingSlots[slot_];
    s.begin = 0; // the handler leaves the range alone before it is unmapped
    munmap(const_cast<char*>(data_), size_t(size_));
    ::close(s.fd);
    s.fd = -1;
    s.taken = false;
}

bool MappedFile::contains(const char* bytes, qint64 count) const {
    return bytes >= data_ && count >= 0 && bytes - data_ <= size_ - count;
}

bool MappedFile::intact(const char* bytes, qint64 count) const {
    if (!contains(bytes, count))
        return false;
    const Slot& s = mappingSlots[slot_];
    const uintptr_t end = reinterpret_cast<uintptr_t>(bytes) + uintptr_t(count);
    if (end > s.cut.load())
        return false;
    // Cut inside the last page (which reads as zeros past the end without a fault), cut where
    // nothing was read yet, or written in place.
    struct stat info {};
    return fstat(s.fd, &info) == 0 && (bytes - data_) + count <= info.st_size &&
           modificationTime(info) == modified_;
}

qint64 MappedFile::read(qint64 offset, char* into, qint64 count) const {
    qint64 done = 0;
    while (done < count) {
        const ssize_t got =
            pread(mappingSlots[slot_].fd, into + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool MappedFile::copy(const char* bytes, qint64 count, char* into) const {
    // Checked after reading: a change during the read shows too.
    return contains(bytes, count) && read(bytes - data_, into, count) == count &&
           intact(bytes, count);
}

std::string MappedFile::changedMessage() const {
    return "The file \"" + fileName_.toStdString() +
           "\" was changed or cut short while it was open: its stored data cannot be read";
}

} // namespace velmix
