#pragma once
#include "fileio.h"
#include "payload.h"

#include <ctime>
#include <string>
#include <vector>

namespace velmix::runtime {

// The per-user cache folder: $XDG_CACHE_HOME/velmix when that is an absolute path, else
// $HOME/.cache/velmix. Either argument may be null. Throws RuntimeError when neither is usable.
std::string cacheFolderPath(const char* xdgCacheHome, const char* home);

// Creates the cache folder (and missing parents) with mode 0700 and opens it. Refuses a path with
// a ':' (it would split the runtime's search paths), a folder that is not a plain folder (a link
// included), belongs to another user or may be written by others, and one below a folder another
// user could swap it in (writable by others without the sticky bit, or another user's). The
// folder is checked through the returned descriptor, which all later work goes through.
// Throws RuntimeError.
UniqueFd openCacheFolder(const std::string& cacheFolder);

// Name of the unpacked tree of a payload inside the cache folder: "runtime-<digest prefix>".
std::string treeName(const TreeDigest& digest);

struct PreparedTree {
    std::string path;      // absolute path of the unpacked tree
    bool unpacked = false; // unpacked now (first start, or replacing a damaged tree)
    std::string damage;    // what was wrong with the tree found in the cache, if anything
    // The lock on the tree: keep it until the player is started (it is closed on exec), so no
    // other start replaces the tree in between.
    UniqueFd lock;
    // A shared lock on the tree's folder that stays open across exec: the player holds it while
    // it runs, so the tree is never removed as unused under a running show. The player is
    // started through it (see access()), never by the tree's path.
    UniqueFd inUse;
    // The tree through the held descriptor, "/proc/self/fd/<n>": valid in this process and in
    // the program it becomes by exec, whatever is renamed along `path` meanwhile.
    std::string access() const;
};

// Makes the payload's tree ready in the cache folder (open as `cacheFd`), under a lock on
// "<tree>.lock": removes temporary folders left by an interrupted unpack, checks the tree there
// against the payload's manifest, and when it is missing or differs unpacks the payload into a
// temporary folder beside it, renamed into place only when complete. A damaged tree is swapped
// out and removed only when no show plays from it. Before writing, the free space is compared
// with the tree's size; when it is short (or the disk fills all the same), the other trees no
// show is using are removed first and the unpack is tried once more. Throws RuntimeError.
// The tree's folder is marked as used now (its modification time) and held in use (`inUse`).
PreparedTree prepareTree(const Payload& payload, int cacheFd, const std::string& cacheFolder);

// How long a tree no show has started from stays in the cache.
constexpr std::time_t kUnusedTreeLifetime = 30 * 24 * 3600;

// Removes the trees in the cache folder (open as `cacheFd`), other than `keepName`, that no show
// has started from for `lifetime` seconds before `now` and that no running show holds, with their
// locks and what an interrupted unpack or removal of theirs left behind. A tree another start is
// preparing or a show is playing from is left alone. Returns the names removed. Throws RuntimeError
// only when the cache folder cannot be read.
std::vector<std::string> removeUnusedTrees(int cacheFd, const std::string& cacheFolder,
                                           const std::string& keepName, std::time_t now,
                                           std::time_t lifetime = kUnusedTreeLifetime);

} // namespace velmix::runtime
