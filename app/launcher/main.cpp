// The head of a self-contained show program: finds the runtime payload that follows its own ELF
// image, makes sure the per-user cache holds that runtime intact (unpacking it when it is missing
// or differs), then runs the bundled player on the show through the bundled dynamic loader.
// On the way it removes the runtimes of other players that no show has used for a while.
#include "publish/runtime/fileio.h"
#include "publish/runtime/launchcommand.h"
#include "publish/runtime/payload.h"
#include "publish/runtime/playerstart.h"
#include "publish/runtime/runtimecache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using namespace velmix::runtime;

std::string ownPath() {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
        failErrno("cannot find the show program's own file", n < 0 ? errno : ENAMETOOLONG);
    path.resize(static_cast<std::size_t>(n));
    return path;
}

[[noreturn]] void run(const char* name, int argc, char** argv) {
    UniqueFd self(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    if (!self.valid())
        failErrno("cannot read the show program's own file", errno);
    const std::string showProgram = ownPath();
    const Payload payload = readAppendedPayload(self.get());

    const std::string cache = cacheFolderPath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    const UniqueFd cacheFd = openCacheFolder(cache);
    // Old runtimes go first, so their room is there for this one.
    removeUnusedTrees(cacheFd.get(), cache, treeName(payload.header.digest), std::time(nullptr));
    PreparedTree tree = prepareTree(payload, cacheFd.get(), cache);
    if (!tree.damage.empty())
        std::fprintf(stderr, "%s: the runtime in the cache was damaged (%s); unpacked it again\n",
                     name, tree.damage.c_str());

    LaunchInputs in;
    in.cache = cache;
    in.showProgram = showProgram;
    in.arguments.assign(argv + 1, argv + argc);
    for (char** e = environ; *e; ++e)
        in.environment.emplace_back(*e);
    // The loader is started through the held tree, which the player inherits with its lock.
    const LaunchCommand command = playerCommand(tree, std::move(in));

    ::execve(command.arguments[0].c_str(), execList(command.arguments).data(),
             execList(command.environment).data());
    failErrno("cannot start the show's player " + command.arguments[0], errno);
}

} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 0 && argv[0] ? argv[0] : "velmix-launcher";
    if (const char* slash = std::strrchr(name, '/'))
        name = slash + 1;
    try {
        run(name, argc, argv);
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    }
    return 1;
}
