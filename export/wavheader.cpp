/*
 * Builds the 44-byte header of a 16-bit PCM WAV file, appending each field little-endian through
 * the two lambdas in the fixed order of the RIFF, fmt and data chunks.
 */
#include "export/wavheader.h"

#include <QtEndian>

namespace velmix::video {

QByteArray pcmWavHeader(int channels, int rate, quint32 dataBytes) {
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        char raw[4];
        qToLittleEndian(v, raw);
        h.append(raw, 4);
    };
    auto u16 = [&h](quint16 v) {
        char raw[2];
        qToLittleEndian(v, raw);
        h.append(raw, 2);
    };
    const quint16 frameBytes = quint16(2 * channels);
    h.append("RIFF");
    // The RIFF size counts what follows this field: the 36 remaining header bytes plus the
    // samples.
    u32(36 + dataBytes);
    h.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(quint16(channels));
    u32(quint32(rate));
    // Bytes a second: 2 channels at 44100 give 4-byte frames and 176400.
    u32(quint32(rate) * frameBytes);
    u16(frameBytes);
    u16(16);
    h.append("data");
    u32(dataBytes);
    return h;
}

} // namespace velmix::video
