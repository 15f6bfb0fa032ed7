#include "runtimecache.h"

#include "fileio.h"
#include "runtimetree.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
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

void removeStaleTemporaries(int cacheFd, const std::string& prefix, const std::string& cache) {
    for (const std::string& name : folderNames(cacheFd, cache))
        if (name.compare(0, prefix.size(), prefix) == 0)
            removeTree(cacheFd, name, cache);
}

// Marks the tree as used now and holds it in use for as long as the descriptor stays open,
// in this process and in the program it becomes by exec.
UniqueFd holdTree(int cacheFd, const std::string& name, const std::string& cache) {
    UniqueFd tree(::openat(cacheFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!tree.valid() || ::flock(tree.get(), LOCK_SH) != 0)
        failErrno("cannot use " + cache + "/" + name, errno);
    ::futimens(tree.get(), nullptr);
    return tree;
}

} // namespace

std::string cacheFolderPath(const char* xdgCacheHome, const char* home) {
    if (xdgCacheHome && xdgCacheHome[0] == '/')
        return std::string(xdgCacheHome) + "/velmix";
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/velmix";
    fail("cannot find a cache folder: neither XDG_CACHE_HOME nor HOME is set to an absolute path");
}

void prepareCacheFolder(const std::string& cacheFolder) {
    makeFolder(cacheFolder);
    struct stat st;
    if (::lstat(cacheFolder.c_str(), &st) != 0)
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    if (!S_ISDIR(st.st_mode))
        fail("refusing the cache folder " + cacheFolder + ": it is not a folder");
    if (st.st_uid != ::geteuid())
        fail("refusing the cache folder " + cacheFolder + ": it belongs to another user");
    if (st.st_mode & 022)
        fail("refusing the cache folder " + cacheFolder +
             ": other users may write to it (chmod 700 it to use it)");
}

std::string treeName(const TreeDigest& digest) {
    return "runtime-" + toHex(digest.data(), kDigestPrefix);
}

PreparedTree prepareTree(const Payload& payload, const std::string& cacheFolder) {
    const std::string name = treeName(payload.header.digest);
    PreparedTree result;
    result.path = cacheFolder + "/" + name;

    UniqueFd cache(::open(cacheFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!cache.valid())
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    result.lock = lockTree(cache.get(), name + ".lock", true, cacheFolder);

    const std::string temporaryPrefix = name + ".tmp-";
    removeStaleTemporaries(cache.get(), temporaryPrefix, cacheFolder);

    struct stat st;
    if (::fstatat(cache.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        UniqueFd tree(
            ::openat(cache.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        result.damage = tree.valid() ? verifyTree(tree.get(), payload.entries)
                                     : std::string(". is not a folder");
        if (result.damage.empty()) {
            result.inUse = holdTree(cache.get(), name, cacheFolder);
            return result;
        }
        tree = UniqueFd();
        removeTree(cache.get(), name, cacheFolder);
    } else if (errno != ENOENT) {
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    }

    const std::string temporary = temporaryPrefix + std::to_string(::getpid());
    if (::mkdirat(cache.get(), temporary.c_str(), 0700) != 0) {
        if (isDiskFull(errno))
            fail("not enough disk space to unpack the show's runtime into " + cacheFolder);
        failErrno("cannot write the cache folder " + cacheFolder, errno);
    }
    try {
        UniqueFd root(::openat(cache.get(), temporary.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!root.valid())
            failErrno("cannot write the cache folder " + cacheFolder, errno);
        unpackTree(payload, root.get(), cacheFolder);
        if (::renameat(cache.get(), temporary.c_str(), cache.get(), name.c_str()) != 0)
            failErrno("cannot write the cache folder " + cacheFolder, errno);
    } catch (...) {
        try {
            removeTree(cache.get(), temporary, cacheFolder);
        } catch (const RuntimeError&) {
            // The next start removes it; the first error is the one to report.
        }
        throw;
    }
    result.unpacked = true;
    result.inUse = holdTree(cache.get(), name, cacheFolder);
    return result;
}

std::vector<std::string> removeUnusedTrees(const std::string& cacheFolder,
                                           const std::string& keepName, std::time_t now,
                                           std::time_t lifetime) {
    UniqueFd cache(::open(cacheFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!cache.valid())
        failErrno("cannot use the cache folder " + cacheFolder, errno);
    // A tree shows up by its folder, its lock and its temporaries.
    std::set<std::string> trees;
    for (const std::string& entry : folderNames(cache.get(), cacheFolder)) {
        std::string name = entry.substr(0, entry.find('.'));
        if (isTreeName(name) && name != keepName)
            trees.insert(std::move(name));
    }
    std::vector<std::string> removed;
    for (const std::string& name : trees) {
        try {
            const std::string lockName = name + ".lock";
            UniqueFd lock = lockTree(cache.get(), lockName, false, cacheFolder);
            if (!lock.valid())
                continue; // another start is preparing it
            removeStaleTemporaries(cache.get(), name + ".tmp-", cacheFolder);
            struct stat st;
            if (::fstatat(cache.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (now - st.st_mtim.tv_sec < lifetime)
                    continue;
                UniqueFd tree(::openat(cache.get(), name.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (tree.valid() && ::flock(tree.get(), LOCK_EX | LOCK_NB) != 0)
                    continue; // a show is playing from it
                // Out of the way in one step, so an interrupted removal never leaves a part of
                // a tree under its own name; the next clean-up finishes it.
                const std::string doomed = name + ".tmp-removed";
                if (::renameat(cache.get(), name.c_str(), cache.get(), doomed.c_str()) != 0)
                    continue;
                removeTree(cache.get(), doomed, cacheFolder);
            }
            ::unlinkat(cache.get(), lockName.c_str(), 0);
            removed.push_back(name);
        } catch (const RuntimeError&) {
            // Cleaning up is a courtesy: what cannot be removed now stays for a later start.
        }
    }
    return removed;
}

} // namespace velmix::runtime
