/*
 * Maps the three-way "Apply to" choice onto lists of slide sections, and builds and reads the
 * radio group that offers it. The group's item order equals the ApplyScope values, which both
 * makeApplyScopeGroup and applyScopeOf rely on.
 */
#include "editor/dialogs/applyscope.h"

#include "editor/widgets/radiogroup.h"

namespace velmix {

QList<QByteArray> slidesInScope(ApplyScope scope, const QByteArray& current,
                                const QList<QByteArray>& selected, const QList<QByteArray>& all) {
    switch (scope) {
    case ApplyScope::ThisSlide:
        // An empty section name means there is no current slide, so the result is an empty list
        // rather than a list holding one empty entry.
        return current.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{current};
    case ApplyScope::SelectedSlides:
        return selected;
    case ApplyScope::AllSlides:
        return all;
    }
    // Reached only for a value outside the enum, such as one cast from an out-of-range int.
    return {};
}

RadioGroup* makeApplyScopeGroup(const QString& title, bool oneColumn, QWidget* parent) {
    // Three columns put the three items in one row.
    auto* group = new RadioGroup(title,
                                 {QStringLiteral("This Slide"), QStringLiteral("Selected Slides"),
                                  QStringLiteral("All Slides")},
                                 oneColumn ? 1 : 3, parent);
    group->setObjectName(QStringLiteral("rgApplyTo"));
    group->setItemIndex(int(ApplyScope::ThisSlide));
    return group;
}

ApplyScope applyScopeOf(const RadioGroup& group) {
    const int index = group.itemIndex();
    // No selection (-1) or any index above 2 falls back to This Slide.
    return index >= 0 && index <= 2 ? ApplyScope(index) : ApplyScope::ThisSlide;
}

} // namespace velmix
