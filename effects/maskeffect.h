#pragma once
// The common form of the effects that reveal the new picture through a moving edge: each pixel
// has a value in a field (its distance from the centre, its angle, a pattern level, ...), a
// front sweeps the field's range as the change goes on, and a pixel shows the new picture once
// the front has passed its value, blended over `softness` field units.
#include "effects/effect.h"

namespace velmix::fx {

class MaskEffect : public Effect {
public:
    void render(const Frame& frame) final;

protected:
    struct Field {
        float low = 0.f;      // the smallest value in the field
        float high = 1.f;     // the largest
        float softness = 1.f; // width of the blended edge, in field units
        // Whatever the rows need that is worked out once per frame.
        float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    };

    virtual Field makeField(int width, int height, double progress) = 0;
    virtual void fieldRow(const Field& field, int y, int width, int height, float* values) = 0;

private:
    Buffer<float> values_;
    Buffer<uint32_t> weights_;
};

// A grey-level pattern at one picture size, made on first use and kept while the size and the
// settings it depends on stay, so that frames only read it.
class BytePattern {
public:
    // True when the pattern must be (re)made for this size and key: fill bytes() then.
    bool needs(int width, int height, int key) {
        if (width == width_ && height == height_ && key == key_)
            return false;
        bytes_.resize(size_t(width) * size_t(height));
        width_ = width;
        height_ = height;
        key_ = key;
        return true;
    }
    uint8_t* bytes() { return bytes_.data(); }
    const uint8_t* row(int y) const { return bytes_.data() + size_t(y) * size_t(width_); }

private:
    Buffer<uint8_t> bytes_;
    int width_ = 0, height_ = 0, key_ = -1;
};

} // namespace velmix::fx
