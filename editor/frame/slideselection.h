#pragma once
// The strip's selection and the slide on the canvas, shared by the strip, the canvas and the
// commands. The strip keeps `selected` and `current` up to date; showing a slide sets
// `currentSlide` (a slide's section: its picture's full path), which stays when the selection
// goes and is cleared by deleting slides or a new project.
#include <QByteArray>
#include <QList>
#include <QObject>

namespace velmix {

class SlideSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Selected entries in the order they were selected.
    const QList<int>& selected() const { return selected_; }
    int selectedCount() const { return int(selected_.size()); }
    // The strip's current entry; -1 for none.
    int current() const { return current_; }
    const QByteArray& currentSlide() const { return currentSlide_; }

    void setSelection(const QList<int>& selected, int current);
    // `index` alone becomes selected and current.
    void selectOnly(int index) { setSelection({index}, index); }
    void clear() { setSelection({}, -1); }
    void setCurrentSlide(const QByteArray& section);

signals:
    void selectionChanged();
    void currentSlideChanged(const QByteArray& section);

private:
    QList<int> selected_;
    int current_ = -1;
    QByteArray currentSlide_;
};

} // namespace velmix
