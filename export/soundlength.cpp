/*
 * Decodes the whole file through SoundFile in 16384-sample chunks and divides the samples counted
 * by kSampleRate; for example, 96000 samples give 2.0 seconds.
 */
#include "export/soundlength.h"

#include "export/soundfile.h"

#include <vector>

namespace velmix::video {

double soundSeconds(const QString& path) {
    SoundFile sound(path);
    constexpr int kChunk = 16384;
    std::vector<float> left(kChunk), right(kChunk);
    qint64 samples = 0;
    while (const int n = sound.read(left.data(), right.data(), kChunk))
        samples += n;
    return double(samples) / kSampleRate;
}

} // namespace velmix::video
