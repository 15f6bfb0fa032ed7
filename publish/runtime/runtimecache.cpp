#include "runtimecache.h"

#include "fileio.h"
#include "runtimetree.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velmix::runtime {

namespace {

constexpr std::size_t kDigestPrefix = 16; // bytes: 32 hex digits

void makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return;
    if (errno == ENOENT) {
        auto slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            makeFolder(path.substr(0, slash));
            if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
                return;
        }
    }
    failErrno("cannot create the cache folder " + path, errno);
}

bool isTreeName(std::string_view name) {
    constexpr std::string_view prefix = "runtime-";
    if (name.size() != prefix.size() + 2 * kDigestPrefix || name.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : name.substr(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Locks "<tree>.lock" (creating it). The lock file is removed together with an unused tree, so
// a lock taken on a file that has since been unlinked is dropped and taken again on the file
// now in place. Without `wait`, returns an invalid fd when another process holds the lock.
UniqueFd lockTree(int cacheFd, const std::string& lockName, bool wait, const std::string& cache) {
    for (;;) {
        UniqueFd lock(
            ::openat(cacheFd, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!lock.valid())
            failErrno("cannot write the cache folder " + cache, errno);
        while (::flock(lock.get(), wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK && !wait)
                return UniqueFd();
            if (errno != EINTR)
                failErrno("cannot lock " + cache + "/" + lockName, errno);
        }
        struct stat held, current;
        if (::fstat(lock.get(), &held) != 0)
            failErrno("cannot lock " + cache + "/" + lockName, errno);
        if (::fstatat(cacheFd, lockName.c_str(), &current, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == current.st_dev && held.st_ino == current.st_ino)
            return lock;
    }
}

std::vector<std::string> folderNames(int cacheFd, const std::string& cache) {
    // A descriptor of its own: a duplicate would share, and leave at the end, the read position.
    const int fd = ::openat(cacheFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        failErrno("cannot read the cache folder " + cache, err);
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

// Removes the tree or folder `name` unless a show plays from it (holds a shared lock on it).
// Returns whether it is gone.
bool removeUnlessInUse(int cacheFd, const std::string& name, const std::string& cache) {
    UniqueFd tree(::openat(cacheFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (tree.valid() && ::flock(tree.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    removeTree(cacheFd, name, cache);
    return true;
}

// What interrupted unpacks left, and damaged trees swapped out once no show plays from them.
void removeStaleTemporaries(int cacheFd, const std::string& prefix, const std::string& cache) {
    for (const std::string& name : folderNames(cacheFd, cache))
        if (name.compare(0, prefix.size(), prefix) == 0)
            removeUnlessInUse(cacheFd, name, cache);
}

// Marks the tree open as `tree` as used now and holds it in use for as long as the descriptor
// stays open, in this process and in the program it becomes by exec (it is not closed on exec).
UniqueFd holdTree(UniqueFd tree, const std::string& path) {
    if (!tree.valid() || ::flock(tree.get(), LOCK_SH) != 0)
        failErrno("cannot use " + path, errno);
    ::futimens(tree.get(), nullptr);
    return tree;
}

UniqueFd openTree(int cacheFd, const std::string& name) {
    return UniqueFd(::openat(cacheFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
}

// The space the unpacked tree takes on the cache's file system, each file rounded up to whole
// blocks and a block for every folder and link, against what is free there. Returns the message
// to fail with when it does not fit, or nothing.
std::string lackOfRoom(const Payload& payload, int cacheFd, const std::string& cache) {
    struct statvfs fs;
    if (::fstatvfs(cacheFd, &fs) != 0)
        return {}; // unknown: the writes will tell
    const std::uint64_t block = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    if (block == 0)
        return {};
    std::uint64_t needed = block; // the tree's own folder
    for (const Entry& e : payload.entries)
        needed += e.kind == EntryKind::File ? (e.size + block - 1) / block * block : block;
    const std::uint64_t freeBlocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    const bool enoughInodes = fs.f_files == 0 || fs.f_favail > payload.entries.size();
    if (needed / block <= freeBlocks && enoughInodes)
        return {};
    return "not enough disk space to unpack the show's runtime into " + cache + " (it needs " +
           std::to_string(needed / 1000000 + 1) + " MB, " +
           std::to_string(freeBlocks * block / 1000000) + " MB are free)";
}

// Unpacks the payload into the new folder `temporary`, after checking that it fits. Throws
// DiskFullError when it does not, RuntimeError otherwise; leaves nothing behind on failure.
void unpackInto(const Payload& payload, int cacheFd, const std::string& temporary,
                const std::string& cache) {
    const std::string room = lackOfRoom(payload, cacheFd, cache);
    if (!room.empty())
        throw DiskFullError(room);
    if (::mkdirat(cacheFd, temporary.c_str(), 0700) != 0) {
        if (isDiskFull(errno))
            throw DiskFullError("not enough disk space to unpack the show's runtime into " + cache);
        failErrno("cannot write the cache folder " + cache, errno);
    }
    try {
        UniqueFd root(
            ::openat(cacheFd, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!root.valid())
            failErrno("cannot write the cache folder " + cache, errno);
        unpackTree(payload, root.get(), cache);
    } catch (...) {
        try {
            removeTree(cacheFd, temporary, cache);
        } catch (const RuntimeError&) {
            // The next start removes it; the first error is the one to report.
        }
        throw;
    }
}

// The new tree is in place by now: a damaged one that cannot be removed yet stays for a later
// start.
void discardDamaged(int cacheFd, const std::string& name, const std::string& cache) {
    try {
        removeUnlessInUse(cacheFd, name, cache);
    } catch (const RuntimeError&) {
    }
}

// Puts the complete tree `temporary` in the place of the damaged one `name`, in one step where
// the file system can exchange two names. The damaged tree ends under a temporary name and is
// removed unless a show still plays from it (its files stay whole under that show; a later start
// removes it once the show has ended).
void replaceDamaged(int cacheFd, const std::string& name, const std::string& temporary,
                    const std::string& cache) {
    if (::renameat2(cacheFd, temporary.c_str(), cacheFd, name.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            failErrno("cannot write the cache folder " + cache, errno);
        // Without the exchange: the damaged tree aside first, then the new one in its place.
        const std::string aside = temporary + "-damaged";
        if (::renameat(cacheFd, name.c_str(), cacheFd, aside.c_str()) != 0 ||
            ::renameat(cacheFd, temporary.c_str(), cacheFd, name.c_str()) != 0)
            failErrno("cannot write the cache folder " + cache, errno);
        discardDamaged(cacheFd, aside, cache);
        return;
    }
    discardDamaged(cacheFd, temporary, cache);
}

// Why another user could swap what the folder holds, or nothing: he owns it, or may write to it
// without the sticky bit (which keeps others from renaming the user's own entries). A folder the
// user's own group may write counts as the user's.
std::string openToOthers(const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return "belongs to another user";
    if (st.st_mode & S_ISVTX)
        return {};
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid()))
        return "may be written by other users";
    return {};
}

std::string pathOfDescriptor(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
    return n > 0 && static_cast<std::size_t>(n) < sizeof path
               ? std::string(path, static_cast<std::size_t>(n))
               : std::string("a folder");
}

[[noreturn]] void refuseAbove(const std::string& cache, const std::string& folder,
                              const std::string& why) {
    fail("refusing the cache folder " + cache + ": the folder " + folder + " above it " + why +
         ", who could swap it for another (set XDG_CACHE_HOME to a folder of your own)");
}

// Every folder a lookup of the cache folder passes through: those its path names (and the
// owners of links on it), and the folders actually above the one held open.
void refuseSwappableAncestors(int cacheFd, const std::string& cache) {
    for (std::size_t slash = 0; slash != std::string::npos && slash <= cache.rfind('/');
         slash = cache.find('/', slash + 1)) {
        const std::string folder = slash == 0 ? std::string("/") : cache.substr(0, slash);
        struct stat st;
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != 0 &&
            st.st_uid != ::geteuid())
            refuseAbove(cache, folder, "is a link of another user");
        if (::stat(folder.c_str(), &st) == 0) {
            if (const std::string why = openToOthers(st); !why.empty())
                refuseAbove(cache, folder, why);
        }
    }
    struct stat here;
    if (::fstat(cacheFd, &here) != 0)
        failErrno("cannot use the cache folder " + cache, errno);
    UniqueFd current;
    for (int depth = 0; depth < 4096; ++depth) {
        UniqueFd up(::openat(current.valid() ? current.get() : cacheFd, "..",
                             O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!up.valid() || ::fstat(up.get(), &st) != 0)
            failErrno("cannot check the folders above the cache folder " + cache, errno);
        if (st.st_dev == here.st_dev && st.st_ino == here.st_ino)
            return; // the root
        if (const std::string why = openToOthers(st); !why.empty())
            refuseAbove(cache, pathOfDescriptor(up.get()), why);
        here = st;
        current = std::move(up);
    }
    fail("cannot check the folders above the cache folder " + cache + ": too deep");
}

} // namespace

std::string cacheFolderPath(const char* xdgCacheHome, const char* home) {
    if (xdgCacheHome && xdgCacheHome[0] == '/')
        return std::string(xdgCacheHome) + "/velmix";
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/velmix";
    fail("cannot find a cache folder: neither XDG_CACHE_HOME nor HOME is set to an absolute path");
}

UniqueFd openCacheFolder(const std::string& cacheFolder) {
    if (cacheFolder.find(':') != std::string::npos)
        fail("refusing the cache folder " + cacheFolder +
             ": a ':' in its path would split the runtime's search paths (set XDG_CACHE_HOME to "
             "a folder without one)");
    makeFolder(cacheFolder);
    UniqueFd cache(::open(cacheFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!cache.valid()) {
        if (errno == ELOOP || errno == ENOTDIR)
            fail("refusing the cache folder " + cacheFolder + ": it is not a folder");
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    }
    struct stat st;
    if (::fstat(cache.get(), &st) != 0)
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    if (st.st_uid != ::geteuid())
        fail("refusing the cache folder " + cacheFolder + ": it belongs to another user");
    if (st.st_mode & 022)
        fail("refusing the cache folder " + cacheFolder +
             ": other users may write to it (chmod 700 it to use it)");
    refuseSwappableAncestors(cache.get(), cacheFolder);
    return cache;
}

std::string PreparedTree::access() const {
    return "/proc/self/fd/" + std::to_string(inUse.get());
}

std::string treeName(const TreeDigest& digest) {
    return "runtime-" + toHex(digest.data(), kDigestPrefix);
}

PreparedTree prepareTree(const Payload& payload, int cacheFd, const std::string& cacheFolder) {
    const std::string name = treeName(payload.header.digest);
    PreparedTree result;
    result.path = cacheFolder + "/" + name;
    result.lock = lockTree(cacheFd, name + ".lock", true, cacheFolder);

    const std::string temporaryPrefix = name + ".tmp-";
    removeStaleTemporaries(cacheFd, temporaryPrefix, cacheFolder);

    struct stat st;
    const bool found = ::fstatat(cacheFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (found) {
        UniqueFd tree = openTree(cacheFd, name);
        result.damage = tree.valid() ? verifyTree(tree.get(), payload.entries)
                                     : std::string(". is not a folder");
        if (result.damage.empty()) {
            result.inUse = holdTree(std::move(tree), result.path);
            return result;
        }
    } else if (errno != ENOENT) {
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    }

    const std::string temporary = temporaryPrefix + std::to_string(::getpid());
    try {
        unpackInto(payload, cacheFd, temporary, cacheFolder);
    } catch (const DiskFullError&) {
        // Room the other runtimes take that no show is using now: their shows unpack them again.
        removeUnusedTrees(cacheFd, cacheFolder, name, std::time(nullptr), 0);
        unpackInto(payload, cacheFd, temporary, cacheFolder);
    }
    if (found)
        replaceDamaged(cacheFd, name, temporary, cacheFolder);
    else if (::renameat(cacheFd, temporary.c_str(), cacheFd, name.c_str()) != 0)
        failErrno("cannot write the cache folder " + cacheFolder, errno);
    result.unpacked = true;
    result.inUse = holdTree(openTree(cacheFd, name), result.path);
    return result;
}

std::vector<std::string> removeUnusedTrees(int cacheFd, const std::string& cacheFolder,
                                           const std::string& keepName, std::time_t now,
                                           std::time_t lifetime) {
    // A tree shows up by its folder, its lock and its temporaries.
    std::set<std::string> trees;
    for (const std::string& entry : folderNames(cacheFd, cacheFolder)) {
        std::string name = entry.substr(0, entry.find('.'));
        if (isTreeName(name) && name != keepName)
            trees.insert(std::move(name));
    }
    std::vector<std::string> removed;
    for (const std::string& name : trees) {
        try {
            const std::string lockName = name + ".lock";
            UniqueFd lock = lockTree(cacheFd, lockName, false, cacheFolder);
            if (!lock.valid())
                continue; // another start is preparing it
            removeStaleTemporaries(cacheFd, name + ".tmp-", cacheFolder);
            struct stat st;
            if (::fstatat(cacheFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (now - st.st_mtim.tv_sec < lifetime)
                    continue;
                UniqueFd tree(::openat(cacheFd, name.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (tree.valid() && ::flock(tree.get(), LOCK_EX | LOCK_NB) != 0)
                    continue; // a show is playing from it
                // Out of the way in one step, so an interrupted removal never leaves a part of
                // a tree under its own name; the next clean-up finishes it.
                const std::string doomed = name + ".tmp-removed";
                if (::renameat(cacheFd, name.c_str(), cacheFd, doomed.c_str()) != 0)
                    continue;
                removeTree(cacheFd, doomed, cacheFolder);
            }
            ::unlinkat(cacheFd, lockName.c_str(), 0);
            removed.push_back(name);
        } catch (const RuntimeError&) {
            // Cleaning up is a courtesy: what cannot be removed now stays for a later start.
        }
    }
    return removed;
}

} // namespace velmix::runtime
