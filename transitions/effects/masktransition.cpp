#include "transitions/effects/masktransition.h"

#include "transitions/pixelops.h"

#include <algorithm>

namespace velmix {

void MaskTransition::render(const FrameContext& f) const {
    const Field field = makeField(f.width, f.height, f.progress);
    const float range = std::max(field.high - field.low, 1e-3f);
    // A hard edge still gets a sliver of softness so that the front stays a continuous function
    // of progress.
    const float soft = std::max(field.softness, range * 1e-4f);
    // From "the softest pixel of the lowest value is still old" to "the highest value is new".
    const float front = field.low - soft * 0.5f + float(f.progress) * (range + soft);
    const float scale = 1.f / soft;

    std::vector<float> values(size_t(f.width));
    std::vector<uint32_t> weights(size_t(f.width));
    for (int y = 0; y < f.height; ++y) {
        fieldRow(field, y, f.width, f.height, values.data());
        px::weightsFromField(values.data(), front, scale, weights.data(), f.width);
        px::mixRow(f.fromRow(y), f.toRow(y), weights.data(), f.outRow(y), f.width);
    }
}

} // namespace velmix
