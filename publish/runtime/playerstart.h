#pragma once
#include "launchcommand.h"
#include "runtimecache.h"

#include <string>

namespace velmix::runtime {

// The command that starts the player of a prepared tree: `inputs` with the tree, its launch.env
// read through the held descriptor, and the descriptor path the loader, the libraries and the
// player are named by. Throws RuntimeError.
LaunchCommand playerCommand(const PreparedTree& tree, LaunchInputs inputs);

} // namespace velmix::runtime
