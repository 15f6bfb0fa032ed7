/*
 * Converts between effect kinds and the class names they are stored by, and makes a new effect of
 * a given kind with its default settings. kindName and kindFromName both go through one table
 * indexed by the kind's numeric value, and createEffect maps each kind to its class.
 */
#include "effects/effect.h"

#include "effects/effects.h"

namespace velmix::fx {

// Indexed by the value of Kind, so the entries must stay in the enum's order; both lookups depend
// on it.
static constexpr const char* kNames[kKindCount] = {
    "TBlockTransition",      "TBlurTransition",        "TBlendTransition",
    "TBmpMaskTransition",    "TCircleTransition",      "TDiagonalTransition",
    "TDripTransition",       "TFlickerFreeTransition", "TFuseTransition",
    "TInterlacedTransition", "TMaskedTransition",      "TPageTransition",
    "TPixelateTransition",   "TPushTransition",        "TRadialTransition",
    "TRandomTransition",     "TRollTransition",        "TSlideTransition",
    "TWaterfallTransition",  "TWipeTransition",
};

const char* kindName(Kind kind) {
    // Going through int lets a value outside the enum, such as Kind(20), fail the range check and
    // give null.
    const int i = int(kind);
    return i >= 0 && i < kKindCount ? kNames[i] : nullptr;
}

bool kindFromName(const char* name, Kind* kind) {
    for (int i = 0; i < kKindCount; ++i) {
        const char* a = kNames[i];
        const char* b = name;
        // Walks both strings while they agree; a match needs both to end together, so a prefix
        // such as "TWipe" or a longer name fails, and case matters.
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == 0 && *b == 0) {
            *kind = Kind(i);
            return true;
        }
    }
    return false;
}

Effect* createEffect(Kind kind) {
    switch (kind) {
    case Kind::Block:
        return new Block;
    case Kind::Blur:
        return new Blur;
    case Kind::Blend:
        return new Blend;
    case Kind::BmpMask:
        return new BmpMask;
    case Kind::Circle:
        return new Circle;
    case Kind::Diagonal:
        return new Diagonal;
    case Kind::Drip:
        return new Drip;
    case Kind::FlickerFree:
        return new FlickerFree;
    case Kind::Fuse:
        return new Fuse;
    case Kind::Interlaced:
        return new Interlaced;
    case Kind::Masked:
        return new Masked;
    case Kind::Page:
        return new Page;
    case Kind::Pixelate:
        return new Pixelate;
    case Kind::Push:
        return new Push;
    case Kind::Radial:
        return new Radial;
    case Kind::Random:
        return new Random;
    case Kind::Roll:
        return new Roll;
    case Kind::Slide:
        return new Slide;
    case Kind::Waterfall:
        return new Waterfall;
    case Kind::Wipe:
        return new Wipe;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

} // namespace velmix::fx
