#pragma once
// Small compressed sound files made at test time with FFmpeg's encoders, so no binary fixture is
// kept: a stereo sine tone written through a container FFmpeg writes.
#include <QString>

namespace velmix::test {

// Writes `seconds` of a `frequency` Hz tone to `path` with the encoder `codec` ("flac",
// "libvorbis", "aac") in the container `format` ("flac", "ogg", "ipod" for M4A). Returns an
// empty text on success, else what failed.
QString writeEncodedTone(const QString& path, const char* format, const char* codec, double seconds,
                         double frequency = 440);

} // namespace velmix::test
