// The head of a self-contained show program: finds the runtime payload that follows its own ELF
// image, makes sure the per-user cache holds that runtime intact (unpacking it when it is missing
// or differs), then runs the bundled player on the show through the bundled dynamic loader.
// On the way it removes the runtimes of other players that no show has used for a while.
#include "publish/runtime/fileio.h"
#include "publish/runtime/launchcommand.h"
#include "publish/runtime/payload.h"
#include "publish/runtime/runtimecache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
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

std::string readLaunchEnv(const std::string& tree) {
    const std::string path = tree + "/launch.env";
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid())
        failErrno("cannot read " + path, errno);
    constexpr std::size_t kLimit = 1 << 16;
    std::string text(kLimit, '\0');
    std::size_t size = 0;
    while (std::size_t n = readSome(fd.get(), text.data() + size, kLimit - size, path)) {
        size += n;
        if (size == kLimit)
            fail("the show program's runtime is damaged (launch.env is too large)");
    }
    text.resize(size);
    return text;
}

[[noreturn]] void run(const char* name, int argc, char** argv) {
    UniqueFd self(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    if (!self.valid())
        failErrno("cannot read the show program's own file", errno);
    const std::string showProgram = ownPath();
    const Payload payload = readAppendedPayload(self.get());

    const std::string cache = cacheFolderPath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    prepareCacheFolder(cache);
    PreparedTree tree = prepareTree(payload, cache);
    if (!tree.damage.empty())
        std::fprintf(stderr, "%s: the runtime in the cache was damaged (%s); unpacked it again\n",
                     name, tree.damage.c_str());
    removeUnusedTrees(cache, treeName(payload.header.digest), std::time(nullptr));

    LaunchInputs in;
    in.tree = tree.path;
    in.cache = cache;
    in.showProgram = showProgram;
    in.arguments.assign(argv + 1, argv + argc);
    for (char** e = environ; *e; ++e)
        in.environment.emplace_back(*e);
    in.launchEnv = readLaunchEnv(tree.path);
    const LaunchCommand command = makeLaunchCommand(in);

    std::vector<char*> args, env;
    for (const std::string& a : command.arguments)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : command.environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    ::execve(args[0], args.data(), env.data());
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
