#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velmix::runtime {

// How the player in an unpacked tree is started: through the tree's own dynamic loader and
// libraries, whatever the host's C library, with the variables of the tree's launch.env.
struct LaunchCommand {
    std::vector<std::string> arguments;   // arguments[0] is the program run (the loader)
    std::vector<std::string> environment; // NAME=VALUE
};

struct LaunchInputs {
    std::string tree; // the unpacked runtime
    // The same tree through a descriptor the player inherits ("/proc/self/fd/<n>"), or empty:
    // the loader, the library folder and the player are named through it, so a folder renamed
    // along `tree` meanwhile cannot change what runs.
    std::string treeAccess;
    std::string cache;                    // the per-user cache folder
    std::string showProgram;              // absolute path of the show program file
    std::vector<std::string> arguments;   // the show program's own arguments, after its name
    std::vector<std::string> environment; // the inherited environment
    std::string launchEnv;                // contents of <tree>/launch.env
};

// Builds the command: <access>/lib/ld-linux-x86-64.so.2 --library-path <access>/lib --argv0 <show>
// <access>/bin/standalone <arguments...> (<access> being treeAccess, or the tree), with
// launch.env's lines (NAME=VALUE; empty lines and lines starting with '#' skipped; @RUNTIME@ and
// @CACHE@ replaced) set over the inherited environment, and VELMIX_SHOW_PROGRAM. Throws
// RuntimeError for a malformed launch.env.
LaunchCommand makeLaunchCommand(const LaunchInputs& inputs);

// The strings as exec takes them: pointers into `strings`, ended by a null pointer.
std::vector<char*> execList(const std::vector<std::string>& strings);

// Replaces or adds NAME=VALUE in an environment list.
void setVariable(std::vector<std::string>& environment, std::string_view name,
                 std::string_view value);

} // namespace velmix::runtime
