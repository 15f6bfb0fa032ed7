#include "transitions/registry.h"

#include "store/text.h"
#include "transitions/effects/effects.h"

#include <functional>

namespace velmix {

namespace {

struct Entry {
    QByteArray name;
    std::function<std::unique_ptr<TTransitionEffect>()> make;
};

template <typename T> Entry entry(const char* name) {
    return {name, [] { return std::unique_ptr<TTransitionEffect>(new T()); }};
}

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all{
        entry<TBlockTransition>("TBlockTransition"),
        entry<TBlurTransition>("TBlurTransition"),
        entry<TBlendTransition>("TBlendTransition"),
        entry<TBmpMaskTransition>("TBmpMaskTransition"),
        entry<TCircleTransition>("TCircleTransition"),
        entry<TDiagonalTransition>("TDiagonalTransition"),
        entry<TDripTransition>("TDripTransition"),
        entry<TFlickerFreeTransition>("TFlickerFreeTransition"),
        entry<TFuseTransition>("TFuseTransition"),
        entry<TInterlacedTransition>("TInterlacedTransition"),
        entry<TMaskedTransition>("TMaskedTransition"),
        entry<TPageTransition>("TPageTransition"),
        entry<TPixelateTransition>("TPixelateTransition"),
        entry<TPushTransition>("TPushTransition"),
        entry<TRadialTransition>("TRadialTransition"),
        entry<TRandomTransition>("TRandomTransition"),
        entry<TRollTransition>("TRollTransition"),
        entry<TSlideTransition>("TSlideTransition"),
        entry<TWaterfallTransition>("TWaterfallTransition"),
        entry<TWipeTransition>("TWipeTransition"),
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

std::unique_ptr<TTransitionEffect> createTransitionClass(const QByteArray& className) {
    for (const Entry& e : entries())
        if (e.name == className) // exact, letter case included
            return e.make();
    return nullptr;
}

QString transitionNotFoundMessage(const QByteArray& name) {
    return decodeText(name) + QStringLiteral(": not found");
}

std::unique_ptr<TTransitionEffect> CreateTransition(const QByteArray& name, QString* error) {
    std::unique_ptr<TTransitionEffect> effect =
        name == "None" ? std::unique_ptr<TTransitionEffect>(new TWipeTransition())
                       : createTransitionClass(name);
    if (!effect) {
        if (error)
            *error = transitionNotFoundMessage(name);
        return nullptr;
    }
    effect->SetMilliseconds(kCreatedMilliseconds);
    return effect;
}

} // namespace velmix
