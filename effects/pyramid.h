#pragma once
// A picture and its halvings (a mip pyramid), so that a moving picture is resampled from the
// level just above the size it is drawn at: a bilinear filter over a level at most twice the
// drawn size does not shimmer in a slow pan, where one over the full 12-megapixel photo would.
#include "effects/frame.h"

namespace velmix::fx {

// Read-only 32-bit pixels with their row stride (in pixels).
struct PixelsView {
    const uint32_t* pixels = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    const uint32_t* row(int y) const { return pixels + y * stride; }
    bool isEmpty() const { return !pixels || width <= 0 || height <= 0; }
};

class PicturePyramid {
public:
    static constexpr int kMaxLevels = 16;

    PicturePyramid() = default;
    PicturePyramid(const PicturePyramid&) = delete;
    PicturePyramid& operator=(const PicturePyramid&) = delete;

    // Level 0 is `picture` itself (not copied: it must outlive the pyramid); each further level
    // halves the one before (a 2 x 2 box average, an odd last row or column left out) down to a
    // level whose larger side is below `smallestSide`. An empty picture gives no levels.
    void build(const PixelsView& picture, int smallestSide = 64);

    int levelCount() const { return count_; }
    const PixelsView& level(int index) const { return levels_[index]; }
    // The full-resolution picture's size.
    int width() const { return count_ ? levels_[0].width : 0; }
    int height() const { return count_ ? levels_[0].height : 0; }

private:
    PixelsView levels_[kMaxLevels];
    Buffer<uint32_t> storage_[kMaxLevels];
    int count_ = 0;
};

} // namespace velmix::fx
