#pragma once
// The selection of the editor, held once: the selected slides in the order they were selected,
// the strip's current entry, and the slide on the canvas (`currentSlide`). The strip draws and
// changes it, the canvas shows `currentSlide`, the commands act on it; none keeps a copy.
//
// Slides are held by identity (their section, the picture's full path), so the selection follows
// the document: moved slides stay selected, slides that leave the project leave the selection,
// and a new project starts with none. The canvas's slide stays when the selection goes.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

namespace velmix {

class ProjectDocument;

class SlideSelection : public QObject {
    Q_OBJECT
public:
    explicit SlideSelection(const ProjectDocument& document, QObject* parent = nullptr);

    // The selected slides in the order they were selected.
    const QList<QByteArray>& selectedSlides() const { return selected_; }
    // The same as indexes of the slide list.
    QList<int> selected() const;
    QList<int> sortedSelected() const;
    int selectedCount() const { return int(selected_.size()); }
    bool isSelected(const QByteArray& slide) const { return selectedSet_.contains(slide); }
    // The strip's current entry (empty / -1 for none).
    const QByteArray& currentEntry() const { return current_; }
    int current() const { return indexOf(current_); }
    // The slide on the canvas.
    const QByteArray& currentSlide() const { return currentSlide_; }

    // The position of a slide in the slide list; -1 when it is not there.
    int indexOf(const QByteArray& slide) const;

    void setSelection(const QList<QByteArray>& slides, const QByteArray& current);
    // By indexes of the slide list; those out of range are left out.
    void setSelection(const QList<int>& selected, int current);
    // `index` alone becomes selected and current (-1: nothing).
    void selectOnly(int index) { setSelection(QList<int>{index}, index); }
    void clear() { setSelection(QList<QByteArray>{}, QByteArray()); }
    void setCurrentSlide(const QByteArray& section);

signals:
    void selectionChanged();
    void currentSlideChanged(const QByteArray& section);

private:
    // Leaves out the slides that are no longer in the project.
    void followSlideList();

    const ProjectDocument& document_;
    QList<QByteArray> selected_;
    QSet<QByteArray> selectedSet_;
    QByteArray current_;
    QByteArray currentSlide_;
    // Slide list positions, made when first asked after a change of the list.
    mutable QHash<QByteArray, int> rows_;
    mutable bool rowsValid_ = false;
};

} // namespace velmix
