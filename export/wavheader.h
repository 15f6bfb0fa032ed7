#pragma once
// The header of a plain PCM WAV file: what the web show writes for music a browser cannot play,
// and what tests and benchmarks write their tones with.
#include <QByteArray>

namespace velmix::video {

// The 44 bytes before `dataBytes` of interleaved 16-bit samples of `channels` channels at
// `rate` samples a second.
QByteArray pcmWavHeader(int channels, int rate, quint32 dataBytes);

} // namespace velmix::video
