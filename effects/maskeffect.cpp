#include "effects/maskeffect.h"

#include "effects/pixelops.h"

namespace velmix::fx {

void MaskEffect::render(const Frame& f) {
    const Field field = makeField(f.width, f.height, f.progress);
    const float range = max(field.high - field.low, 1e-3f);
    // A hard edge still gets a sliver of softness so that the front stays a continuous function
    // of progress.
    const float soft = max(field.softness, range * 1e-4f);
    // From "the softest pixel of the lowest value is still old" to "the highest value is new".
    const float front = field.low - soft * 0.5f + float(f.progress) * (range + soft);
    const float scale = 1.f / soft;

    float* values = values_.resize(size_t(f.width));
    uint32_t* weights = weights_.resize(size_t(f.width));
    for (int y = 0; y < f.height; ++y) {
        fieldRow(field, y, f.width, f.height, values);
        px::weightsFromField(values, front, scale, weights, f.width);
        px::mixRow(f.fromRow(y), f.toRow(y), weights, f.outRow(y), f.width);
    }
}

} // namespace velmix::fx
