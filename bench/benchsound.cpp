/*
 * Builds the fixed 44-byte header of a 16-bit stereo 44.1 kHz PCM WAV file for a given sound
 * length.
 */
#include "benchsound.h"

namespace velmix::bench {

QByteArray wavHeader(quint32 dataBytes) {
    const auto le32 = [](quint32 v) {
        const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(bytes, 4);
    };
    // The RIFF size counts everything after its own 8 bytes: 1000 data bytes give 1036.
    return "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) +
           QByteArray("\x01\x00\x02\x00", 4) + le32(44100) + le32(44100 * 4) +
           QByteArray("\x04\x00\x10\x00", 4) + "data" + le32(dataBytes);
}

} // namespace velmix::bench
