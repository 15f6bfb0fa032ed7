#pragma once
// The twenty transition effects as plain frame functions: (old picture, new picture, progress,
// settings) -> frame. Settings are plain values; the stream form, the labels and the editor
// live with the Qt side (transitions/).
#include "effects/frame.h"

namespace velmix::fx {

// The effects in the registry's order.
enum class Kind : uint8_t {
    Block,
    Blur,
    Blend,
    BmpMask,
    Circle,
    Diagonal,
    Drip,
    FlickerFree,
    Fuse,
    Interlaced,
    Masked,
    Page,
    Pixelate,
    Push,
    Radial,
    Random,
    Roll,
    Slide,
    Waterfall,
    Wipe,
};
inline constexpr int kKindCount = 20;
// The most settings an effect has (after the duration).
inline constexpr int kMaxValues = 3;

// The class name an effect is stored by, e.g. "TWipeTransition"; null for a bad kind.
const char* kindName(Kind kind);
// The kind stored by that exact name; false when there is none.
bool kindFromName(const char* name, Kind* kind);

// One effect with its settings and the working memory it keeps between frames. Not safe to
// render from two threads at once.
class Effect {
public:
    virtual ~Effect() = default;
    Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual Kind kind() const = 0;
    // Sets the first `count` settings from `values`, in stream order (the duration excluded);
    // the values must be within the settings' ranges (the Qt side clamps them).
    virtual void setValues(const int* values, int count) = 0;
    // Effects whose look varies from run to run (the random one) choose here, and from a
    // generator started at `seed` after reseed(); the others ignore both.
    virtual void start() {}
    virtual void reseed(uint32_t seed) { (void)seed; }
    // The frame between the ends; all three pictures are valid and of the frame's size.
    virtual void render(const Frame& frame) = 0;
};

// A new effect with its default settings (delete it when done).
Effect* createEffect(Kind kind);

// The directions shared by the effects that move or sweep: the way the edge or the picture
// travels ("tdRight": from the left edge towards the right).
enum Direction { DirectionLeft, DirectionRight, DirectionUp, DirectionDown };

// Assigns values[i] to the i-th field, for the first `count` fields.
template <typename... Fields> void assignValues(const int* values, int count, Fields&... fields) {
    int i = 0;
    ((i < count ? (void)(fields = values[i++]) : (void)0), ...);
}

} // namespace velmix::fx
