#pragma once
// The common form of the effects that reveal the new picture through a moving edge: each pixel
// has a value in a field (its distance from the centre, its angle, a pattern level, ...), a
// front sweeps the field's range as the change goes on, and a pixel shows the new picture once
// the front has passed its value, blended over `softness` field units.
#include "transitions/transition.h"

#include <vector>

namespace velmix {

class MaskTransition : public TransitionEffect {
protected:
    using TransitionEffect::TransitionEffect;

    struct Field {
        float low = 0.f;      // the smallest value in the field
        float high = 1.f;     // the largest
        float softness = 1.f; // width of the blended edge, in field units
        // Whatever the rows need that is worked out once per frame.
        std::vector<float> columns;
        float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    };

    virtual Field makeField(int width, int height, double progress) const = 0;
    virtual void fieldRow(const Field& field, int y, int width, int height,
                          float* values) const = 0;

    void render(const FrameContext& frame) const override;
};

} // namespace velmix
