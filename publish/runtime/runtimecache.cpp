#include "runtimecache.h"

#include "fileio.h"
#include "runtimetree.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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

void removeStaleTemporaries(int cacheFd, const std::string& prefix, const std::string& cache) {
    DIR* dir = ::fdopendir(::dup(cacheFd));
    if (!dir)
        failErrno("cannot read the cache folder " + cache, errno);
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        removeTree(cacheFd, name, cache);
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
    const std::string lockName = name + ".lock";
    UniqueFd lock(
        ::openat(cache.get(), lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.valid())
        failErrno("cannot write the cache folder " + cacheFolder, errno);
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            failErrno("cannot lock " + cacheFolder + "/" + lockName, errno);
    }
    result.lock = std::move(lock);

    const std::string temporaryPrefix = name + ".tmp-";
    removeStaleTemporaries(cache.get(), temporaryPrefix, cacheFolder);

    struct stat st;
    if (::fstatat(cache.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        UniqueFd tree(
            ::openat(cache.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        result.damage = tree.valid() ? verifyTree(tree.get(), payload.entries)
                                     : std::string(". is not a folder");
        if (result.damage.empty())
            return result;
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
    return result;
}

} // namespace velmix::runtime
