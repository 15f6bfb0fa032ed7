#pragma once
// The running program's own file and folder. A show program started through its launcher runs
// the player from an unpacked runtime; the launcher names the show program's file in
// VELMIX_SHOW_PROGRAM, and that file (the show it carries, the start-up exchange, the pictures
// and music beside it) is the program's own, not the player's or the dynamic loader's.
#include <QString>

namespace velmix {

inline constexpr char kShowProgramVariable[] = "VELMIX_SHOW_PROGRAM";

// The absolute path of the program's own file: VELMIX_SHOW_PROGRAM when the launcher set it,
// otherwise the running executable. Works before QCoreApplication exists.
QString programFile();

// The folder of programFile().
QString programFolder();

} // namespace velmix
