#pragma once
// How long a sound file plays, as the export and the player hear it: counted by decoding it,
// since a container's stated duration is an estimate (a variable-rate MP3) or may be absent.
#include <QString>

namespace velmix::video {

// The file's length in seconds; throws velmix::Error naming the file when it cannot be read.
// A file that breaks off part way counts up to the break.
double soundSeconds(const QString& path);

} // namespace velmix::video
