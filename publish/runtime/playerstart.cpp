/*
 * Completes the launch inputs for a prepared tree by reading its launch.env through the tree
 * descriptor held open, then hands them to makeLaunchCommand.
 */
#include "playerstart.h"

#include "fileio.h"

#include <cerrno>
#include <fcntl.h>

namespace velmix::runtime {

namespace {

std::string readLaunchEnv(const PreparedTree& tree) {
    const std::string path = tree.path + "/launch.env";
    // Opening relative to the held descriptor, without following a link, reads the file of the
    // tree in use, whatever its path names by now.
    UniqueFd fd(::openat(tree.inUse.get(), "launch.env", O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid())
        failErrno("cannot read " + path, errno);
    constexpr std::size_t kLimit = 1 << 16;
    std::string text(kLimit, '\0');
    std::size_t size = 0;
    while (std::size_t n = readSome(fd.get(), text.data() + size, kLimit - size, path)) {
        size += n;
        // Reaching the limit counts as too large even for a file of exactly 64 KiB, since no room
        // is left to tell whether more follows.
        if (size == kLimit)
            fail("the show program's runtime is damaged (launch.env is too large)");
    }
    text.resize(size);
    return text;
}

} // namespace

LaunchCommand playerCommand(const PreparedTree& tree, LaunchInputs inputs) {
    inputs.tree = tree.path;
    inputs.treeAccess = tree.access();
    inputs.launchEnv = readLaunchEnv(tree);
    return makeLaunchCommand(inputs);
}

} // namespace velmix::runtime
