#pragma once
// A grey-level pattern at one picture size, made on first use and kept while the size and the
// settings it depends on stay, so that frames only read it.
#include <cstdint>
#include <functional>
#include <vector>

namespace velmix {

class BytePattern {
public:
    // Makes the pattern unless it is already there for this size and key.
    void ensure(int width, int height, int key,
                const std::function<std::vector<uint8_t>(int width, int height)>& make) {
        if (width == width_ && height == height_ && key == key_)
            return;
        bytes_ = make(width, height);
        width_ = width;
        height_ = height;
        key_ = key;
    }
    const uint8_t* row(int y) const { return bytes_.data() + size_t(y) * size_t(width_); }

private:
    std::vector<uint8_t> bytes_;
    int width_ = 0, height_ = 0, key_ = -1;
};

} // namespace velmix
