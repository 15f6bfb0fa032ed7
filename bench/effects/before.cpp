// Built with the old sources (velmix renamed velmix_before).
#include "before.h"
#include "transitions/registry.h"

namespace effects_before {

// Owns the old effect. Deleting the wrapper in destroy releases it.
struct Effect {
    std::unique_ptr<velmix::TransitionEffect> effect;
};

// Returns null for an unknown class name. Otherwise the effect is seeded, started and handed to
// the caller, who must pass it to destroy.
Effect* create(const char* className, unsigned seed) {
    auto effect = velmix::createTransitionClass(className);
    if (!effect)
        return nullptr;
    effect->setSeed(seed);
    effect->start();
    return new Effect{std::move(effect)};
}

void render(Effect* e, const QImage& from, const QImage& to, double progress, QImage& out) {
    e->effect->renderFrame(from, to, progress, out);
}

void destroy(Effect* e) {
    delete e;
}

} // namespace effects_before
