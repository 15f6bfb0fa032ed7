#pragma once
// Music for the benchmarks' shows, written on the spot.
#include <QByteArray>

namespace velmix::bench {

// The header of a 16-bit stereo 44.1 kHz PCM WAV file whose sound is `dataBytes` bytes long.
QByteArray wavHeader(quint32 dataBytes);

} // namespace velmix::bench
