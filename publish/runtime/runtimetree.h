#pragma once
#include "payload.h"

#include <string>

namespace velmix::runtime {

// Checks the tree open as `rootFd` against the manifest: every entry there with its kind, mode,
// size and content digest, symlinks with their targets, and nothing else. Returns the first
// difference as text ("lib/libc.so.6: content differs"), or nothing when the tree matches.
std::string verifyTree(int rootFd, const std::vector<Entry>& entries);

// Unpacks the payload's data into the empty folder `rootFd`. Checks every file's digest as it is
// written. `where` names the folder in messages. Throws RuntimeError (a full disk included).
void unpackTree(const Payload& payload, int rootFd, const std::string& where);

// Removes `name` in the folder `parentFd` with everything below it, without following symlinks.
// Throws RuntimeError when something cannot be removed.
void removeTree(int parentFd, const std::string& name, const std::string& where);

} // namespace velmix::runtime
