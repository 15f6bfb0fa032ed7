#pragma once
// Building a show program: a copy of the player program with one attachment "~~~" holding the
// image of a copy of the project in which every slide picture ("ImageData" rows) and every music
// file ("MusicFiles" rows) is stored byte for byte.
#include "store/errors.h"

#include <cstdint>
#include <functional>
#include <QString>

namespace velmix {

class ProjectStore;

inline constexpr char kPlayerMissingMessage[] =
    "Standalone creator not found!  Try reinstalling the application";

// The player program is missing; what() is kPlayerMissingMessage.
class PlayerMissingError : public Error {
public:
    PlayerMissingError() : Error(kPlayerMissingMessage) {}
};

struct BuildOptions {
    // The player program; empty means the one installed beside the running program.
    QString playerFile;
    // Called as the bytes are written (done of total); returning false cancels the build.
    std::function<bool(qint64 done, qint64 total)> progress;
};

enum class BuildResult { Built, Cancelled };

// "standalone" ("standalone.exe" on Windows) in the running program's folder.
QString installedPlayerFile();

// Writes the show program to `target`. The project is only read: the store, its file and its
// modified flag stay as they were. The file is streamed piece by piece, so memory does not grow
// with the size of the pictures and music, and it replaces the target only once complete: a
// failure (a picture that cannot be read, a full disk) or a cancel leaves no target behind and
// an existing one unchanged. Throws PlayerMissingError, or velmix::Error naming the file that
// failed; refuses a target that is the player, the project's file or one of the show's own
// files.
BuildResult buildStandalone(const ProjectStore& store, const QString& target,
                            const BuildOptions& options = {});

} // namespace velmix
