/*
 * Holds the selection as slide sections and turns them into slide list positions on demand through
 * a cached hash. The document's slideListChanged drops the cache and prunes slides that left the
 * list, while storeReplaced empties everything, including the canvas slide. Changes go through
 * setSelection, which emits selectionChanged only when the list or the current entry differs.
 */
#include "editor/frame/slideselection.h"

#include "document/projectdocument.h"

#include <algorithm>

namespace velmix {

SlideSelection::SlideSelection(const ProjectDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
    connect(&document_, &ProjectDocument::slideListChanged, this, &SlideSelection::followSlideList);
    // A new project: nothing selected and nothing on the canvas.
    connect(&document_, &ProjectDocument::storeReplaced, this, [this] {
        // The old project's positions must not answer for the new project's slides.
        rowsValid_ = false;
        clear();
        setCurrentSlide(QByteArray());
    });
}

int SlideSelection::indexOf(const QByteArray& slide) const {
    if (slide.isEmpty())
        return -1;
    if (!rowsValid_) {
        const QList<QByteArray>& slides = document_.slides();
        rows_.clear();
        rows_.reserve(slides.size());
        // With a section listed twice, insert keeps the later position.
        for (int i = 0; i < slides.size(); ++i)
            rows_.insert(slides[i], i);
        rowsValid_ = true;
    }
    return rows_.value(slide, -1);
}

QList<int> SlideSelection::selected() const {
    QList<int> indexes;
    indexes.reserve(selected_.size());
    for (const QByteArray& slide : selected_)
        indexes << indexOf(slide);
    return indexes;
}

QList<int> SlideSelection::sortedSelected() const {
    QList<int> indexes = selected();
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void SlideSelection::setSelection(const QList<QByteArray>& slides, const QByteArray& current) {
    // Setting the same selection again emits nothing.
    if (slides == selected_ && current == current_)
        return;
    selected_ = slides;
    // The set mirrors the list so isSelected is a lookup instead of a scan.
    selectedSet_ = QSet<QByteArray>(slides.begin(), slides.end());
    current_ = current;
    emit selectionChanged();
}

void SlideSelection::setSelection(const QList<int>& selected, int current) {
    const QList<QByteArray>& slides = document_.slides();
    const auto slideAt = [&slides](int i) {
        // Out of range gives an empty section, e.g. a current of -1 leaves no current entry.
        return i >= 0 && i < slides.size() ? slides[i] : QByteArray();
    };
    QList<QByteArray> chosen;
    chosen.reserve(selected.size());
    for (int i : selected) {
        if (const QByteArray slide = slideAt(i); !slide.isEmpty())
            chosen << slide;
    }
    setSelection(chosen, slideAt(current));
}

void SlideSelection::setCurrentSlide(const QByteArray& section) {
    if (section == currentSlide_)
        return;
    currentSlide_ = section;
    emit currentSlideChanged(section);
}

void SlideSelection::followSlideList() {
    // Dropped before the lookups below so that they see the new list.
    rowsValid_ = false;
    QList<QByteArray> kept;
    kept.reserve(selected_.size());
    for (const QByteArray& slide : std::as_const(selected_)) {
        if (indexOf(slide) >= 0)
            kept << slide;
    }
    const QByteArray current = indexOf(current_) >= 0 ? current_ : QByteArray();
    // kept is a subset of selected_, so equal sizes mean that no slide was dropped.
    if (kept.size() == selected_.size() && current == current_) {
        emit selectionChanged(); // the same slides, perhaps at other indexes
        return;
    }
    setSelection(kept, current);
}

} // namespace velmix
