#pragma once
// Sound as the export mixes it: stereo, 32-bit float, at kSampleRate.
#include <memory>

namespace velmix::video {

inline constexpr int kSampleRate = 48000;

class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Fills up to `count` samples of each channel from the current position; returns how many
    // were filled, fewer (down to 0) only at the end of the sound.
    virtual int read(float* left, float* right, int count) = 0;
};

} // namespace velmix::video
