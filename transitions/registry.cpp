/*
 * Maps each stored class name to a factory for its effect class, with the name lookups the editor
 * and player use built on top. The table is built once on first use, and the name list and every
 * lookup walk it in the same order. createTransition adds the "None" alias and the created
 * duration, while createTransitionClass gives bare table defaults.
 */
#include "transitions/registry.h"

#include "store/text.h"
#include "transitions/effects/effects.h"

#include <functional>

namespace velmix {

namespace {

struct Entry {
    QByteArray name;
    std::function<std::unique_ptr<TransitionEffect>()> make;
};

// Each class under the name it is stored by.
template <typename T> Entry entry() {
    // The lambda defers construction, so each make() call yields a fresh, separately owned effect.
    return {T::kClassName, [] { return std::unique_ptr<TransitionEffect>(new T()); }};
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all{
        entry<BlockTransition>(),      entry<BlurTransition>(),        entry<BlendTransition>(),
        entry<BmpMaskTransition>(),    entry<CircleTransition>(),      entry<DiagonalTransition>(),
        entry<DripTransition>(),       entry<FlickerFreeTransition>(), entry<FuseTransition>(),
        entry<InterlacedTransition>(), entry<MaskedTransition>(),      entry<PageTransition>(),
        entry<PixelateTransition>(),   entry<PushTransition>(),        entry<RadialTransition>(),
        entry<RandomTransition>(),     entry<RollTransition>(),        entry<SlideTransition>(),
        entry<WaterfallTransition>(),  entry<WipeTransition>(),
    };
    return all;
}

} // namespace

const QList<QByteArray>& transitionClassNames() {
    static const QList<QByteArray> names = [] {
        QList<QByteArray> list;
        for (const Entry& e : entries())
            list << e.name;
        return list;
    }();
    return names;
}

std::unique_ptr<TransitionEffect> createTransitionClass(const QByteArray& className) {
    for (const Entry& e : entries())
        if (e.name == className) // exact, letter case included
            return e.make();
    return nullptr;
}

QString transitionDisplayName(const QByteArray& className) {
    QByteArray name = className;
    // The two trims are independent: a name without the 'T' still loses the suffix, and a name
    // with neither comes back unchanged.
    if (name.startsWith('T'))
        name.remove(0, 1);
    if (name.endsWith("Transition"))
        name.chop(int(qstrlen("Transition")));
    return QString::fromUtf8(name);
}

QString transitionNotFoundMessage(const QByteArray& name) {
    return decodeText(name) + QStringLiteral(": not found");
}

std::unique_ptr<TransitionEffect> createTransition(const QByteArray& name, QString* error) {
    // "None" is checked before the table, so it maps to a wipe even though no class is stored
    // under that name.
    std::unique_ptr<TransitionEffect> effect =
        name == "None" ? std::unique_ptr<TransitionEffect>(new WipeTransition())
                       : createTransitionClass(name);
    if (!effect) {
        if (error)
            *error = transitionNotFoundMessage(name);
        return nullptr;
    }
    // Only this path sets 1500 milliseconds; createTransitionClass leaves the table default of 0.
    effect->setMilliseconds(kCreatedMilliseconds);
    return effect;
}

} // namespace velmix
