#pragma once
// Building a show program: the program's head followed by one attachment "~~~" holding the
// image of a copy of the project in which every slide picture ("ImageData" rows) and every music
// file ("MusicFiles" rows) is stored byte for byte, when its content is a picture or a sound. The
// head is, by default, the launcher and the packed runtime (a self-contained program that plays
// where nothing is installed), or the player alone (a lean program for machines that have Velmix!
// installed).
#include "store/errors.h"

#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

namespace velmix {

class ProjectStore;

inline constexpr char kPlayerMissingMessage[] =
    "Standalone creator not found!  Try reinstalling the application";

// The player program is missing; what() is kPlayerMissingMessage.
class PlayerMissingError : public Error {
public:
    PlayerMissingError() : Error(kPlayerMissingMessage) {}
};

// The launcher or the packed runtime of a self-contained show program is missing.
class RuntimeMissingError : public Error {
public:
    explicit RuntimeMissingError(const QString& missingFile);
};

inline constexpr char kLauncherName[] = "velmix-launcher";
inline constexpr char kRuntimePackName[] = "velmix-runtime.pack";
// The same runtime with what plays WMA music (FFmpeg's decoders: about 100 MB where the other is
// 40); built when asked for, and carried only by shows whose music needs it.
inline constexpr char kWmaRuntimePackName[] = "velmix-runtime-wma.pack";

enum class ProgramForm {
    SelfContained, // launcher + runtime + show: plays where none of Velmix's libraries are
    Lean,          // player + show: needs Velmix's libraries installed
};

struct BuildOptions {
    ProgramForm form = ProgramForm::SelfContained;
    // The player program; empty means the one installed beside the running program. The
    // launcher and the runtime of the self-contained form are found beside it.
    QString playerFile;
    // Called as the bytes are written (done of total); returning false cancels the build.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Called once for each slide picture or music file left out because its content is not a
    // picture or sound the show plays, with a line naming it (see showmedia.h).
    std::function<void(const QString& warning)> warning;
};

enum class BuildResult { Built, Cancelled };

// "standalone" ("standalone.exe" on Windows) in the running program's folder.
QString installedPlayerFile();

// A file installed with the player: in the player's folder (bin/ of the build tree) or in
// lib/velmix/ beside it (an installed tree). The first place when it is in neither.
QString besidePlayer(const QString& playerFile, const QString& name);

// Whether any of the show's music is WMA, M4A or AAC, which only FFmpeg's decoders (not in the
// smaller runtime) play.
bool needsWmaRuntime(const ProjectStore& store);

// The files whose bytes come before the show, in order: the player (lean), or the launcher and
// the packed runtime (the one with WMA when `wma` is set and it was built). Throws
// PlayerMissingError or RuntimeMissingError.
QStringList programHead(ProgramForm form, const QString& playerFile = {}, bool wma = false);

// Writes a program file made of the head's files followed by one attachment (the AutoPlay
// disc's show program, whose pictures and music stay beside it). The head is streamed; the file
// replaces the target only once complete. Throws velmix::Error naming the file that failed.
void writeProgramFile(const QStringList& head, const QString& target, const QByteArray& name,
                      const QByteArray& data);

// Writes the show program to `target`. The project is only read: the store, its file and its
// modified flag stay as they were. The file is streamed piece by piece, so memory does not grow
// with the size of the pictures and music, and it replaces the target only once complete: a
// failure (a picture that cannot be read, a full disk) or a cancel leaves no target behind and
// an existing one unchanged. Throws PlayerMissingError, RuntimeMissingError, or velmix::Error
// naming the file that failed; refuses a target that is one of the head's files, the project's file
// or one of the show's own files. Only pictures and sounds are carried (see showmedia.h); any
// other file a slide or the play list names is left out and reported to options.warning.
BuildResult buildStandalone(const ProjectStore& store, const QString& target,
                            const BuildOptions& options = {});

} // namespace velmix
