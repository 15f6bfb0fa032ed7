#include "editor/frame/slideselection.h"

namespace velmix {

void SlideSelection::setSelection(const QList<int>& selected, int current) {
    if (selected == selected_ && current == current_)
        return;
    selected_ = selected;
    current_ = current;
    emit selectionChanged();
}

void SlideSelection::setCurrentSlide(const QByteArray& section) {
    if (section == currentSlide_)
        return;
    currentSlide_ = section;
    emit currentSlideChanged(section);
}

} // namespace velmix
