#include "transitions/effects/effects.h"

#include "transitions/registry.h"

namespace velmix {

// Another of the effects, picked afresh (and never the same twice in a row) at every run.
const std::vector<PropertyInfo>& RandomTransition::table() {
    static const auto t = withMilliseconds({});
    return t;
}

RandomTransition::RandomTransition() : TransitionEffect(table()) {
    choose(0);
}

RandomTransition::~RandomTransition() = default;

// The effects it picks from: every class but itself, with their own default settings.
static QList<QByteArray> candidates() {
    QList<QByteArray> names = transitionClassNames();
    names.removeAll(RandomTransition::kClassName);
    return names;
}

void RandomTransition::choose(int index) {
    chosenIndex_ = index;
    chosen_ = createTransitionClass(candidates().at(index));
}

void RandomTransition::start() {
    const int count = int(candidates().size());
    QRandomGenerator& random = generator_ ? *generator_ : *QRandomGenerator::global();
    int next = int(random.bounded(count - 1));
    if (next >= chosenIndex_)
        ++next;
    choose(next);
}

void RandomTransition::setSeed(quint32 seed) {
    generator_.emplace(seed);
}

const char* RandomTransition::chosenClassName() const {
    return chosen_->className();
}

void RandomTransition::render(const FrameContext& frame) const {
    chosen_->render(frame);
}

} // namespace velmix
