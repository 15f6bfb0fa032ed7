/*
 * Turns an unpacked tree and the show's invocation into a command ready for exec. The arguments
 * start the tree's own loader. The environment is the inherited one with launch.env's assignments
 * applied in file order, then VELMIX_SHOW_PROGRAM. substitute() expands placeholders in launch.env
 * values, and setVariable() replaces an existing NAME= entry in place or appends one, so a later
 * line for the same name wins.
 */
#include "launchcommand.h"

#include "fileio.h"

namespace velmix::runtime {

namespace {

bool isVariableName(std::string_view name) {
    // A name may not start with a digit, and only ASCII letters, digits and '_' may follow.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name) {
        bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string substitute(std::string_view value, const LaunchInputs& in) {
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        // Placeholders are matched left to right with no rescan, so inserted paths are never
        // searched again; "@RUNTIME@/lib" with tree "/c/t" gives "/c/t/lib".
        if (value.substr(i, 9) == "@RUNTIME@") {
            out += in.tree;
            i += 9;
        } else if (value.substr(i, 7) == "@CACHE@") {
            out += in.cache;
            i += 7;
        } else {
            out += value[i++];
        }
    }
    return out;
}

} // namespace

std::vector<char*> execList(const std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (const std::string& s : strings)
        list.push_back(const_cast<char*>(s.c_str()));
    list.push_back(nullptr);
    return list;
}

void setVariable(std::vector<std::string>& environment, std::string_view name,
                 std::string_view value) {
    std::string entry = std::string(name) + "=" + std::string(value);
    for (std::string& existing : environment) {
        // The '=' check keeps an entry such as "PATHX=1" from matching the name "PATH".
        if (existing.size() > name.size() && existing.compare(0, name.size(), name) == 0 &&
            existing[name.size()] == '=') {
            existing = std::move(entry);
            return;
        }
    }
    environment.push_back(std::move(entry));
}

LaunchCommand makeLaunchCommand(const LaunchInputs& in) {
    LaunchCommand command;
    // treeAccess, when set, names the loader, the library folder and the player, while @RUNTIME@
    // still expands to `tree`.
    const std::string& tree = in.treeAccess.empty() ? in.tree : in.treeAccess;
    command.arguments = {tree + "/lib/ld-linux-x86-64.so.2",
                         "--library-path",
                         tree + "/lib",
                         "--argv0",
                         in.showProgram,
                         tree + "/bin/standalone"};
    command.arguments.insert(command.arguments.end(), in.arguments.begin(), in.arguments.end());

    command.environment = in.environment;
    std::string_view text = in.launchEnv;
    // `number` counts every line, skipped ones too, so the error names the line as it stands in
    // the file.
    for (int number = 1; !text.empty(); ++number) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still handled; a trailing newline leaves an empty rest,
        // which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !isVariableName(line.substr(0, equals)))
            fail("the show program's runtime is damaged (launch.env line " +
                 std::to_string(number) + ")");
        setVariable(command.environment, line.substr(0, equals),
                    substitute(line.substr(equals + 1), in));
    }
    // Set after launch.env's lines, so launch.env cannot override it.
    setVariable(command.environment, "VELMIX_SHOW_PROGRAM", in.showProgram);
    return command;
}

} // namespace velmix::runtime
