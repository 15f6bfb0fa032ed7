/*
 * Records one undoable change to the project store as a map from row id to the row before and
 * after. It also keeps the store's grouping flag and the slide path list on each side. A caller
 * snapshots the sections with takeBefore, performs the write, then calls takeAfter, which pairs
 * the snapshots, drops unchanged rows and reports whether anything is left to keep. undo and redo
 * hand one side to the store and re-emit the document's signals. mergeWith folds a closely
 * following step with the same key into this one.
 */
#include "document/storeedit.h"

#include "document/projectdocument.h"

namespace velmix {

namespace {

// Nudges of one control merge while each comes within this time of the last.
constexpr std::chrono::milliseconds kMergeWindow{1500};

// Byte values shared by both sides (a background given to many slides) compare by address first.
bool sameCell(const Cell& a, const Cell& b) {
    // An absent cell equals only another absent cell.
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // Both cells hold bytes here. Shared QByteArrays point at the same data, so an equal pointer
    // and size prove equal bytes without scanning them; otherwise the contents are compared.
    const auto* x = std::get_if<QByteArray>(&*a);
    const auto* y = std::get_if<QByteArray>(&*b);
    if (x && y)
        return (x->constData() == y->constData() && x->size() == y->size()) || *x == *y;
    // Any other pairing, including bytes against another type, uses the variant's own equality.
    return *a == *b;
}

bool sameRow(const Row& a, const Row& b) {
    if (a.status != b.status || a.cells.size() != b.cells.size())
        return false;
    for (size_t i = 0; i < a.cells.size(); ++i)
        if (!sameCell(a.cells[i], b.cells[i]))
            return false;
    return true;
}

} // namespace

StoreEdit::StoreEdit(ProjectDocument& document, const QString& text, int kind, int mergeId,
                     const QByteArray& mergeKey)
    : document_(document), kind_(kind), mergeId_(mergeId), mergeKey_(mergeKey),
      last_(std::chrono::steady_clock::now()) {
    setText(text);
}

void StoreEdit::takeBefore(const QList<QByteArray>& sections) {
    const ProjectStore& store = *document_.store_;
    for (const QByteArray& section : sections) {
        Rows rows = store.sectionRows(section);
        // Rows are moved out of the copy into taken_, which holds them until takeAfter pairs them
        // by id.
        std::move(rows.begin(), rows.end(), std::back_inserter(taken_));
    }
    groupedBefore_ = store.sectionOrder();
    slidesBefore_ = document_.slides_.paths();
}

bool StoreEdit::takeAfter(const QList<QByteArray>& sections) {
    const ProjectStore& store = *document_.store_;
    // Before-rows enter rows_ only now, keyed by id. An id with no row after the write keeps an
    // empty second side, and an id that is new keeps an empty first side.
    for (auto& [id, row] : taken_)
        rows_[id].first = std::move(row);
    taken_.clear();
    for (const QByteArray& section : sections)
        for (auto& [id, row] : store.sectionRows(section))
            rows_[id].second = std::move(row);
    // Only pairs with both sides present and equal are dropped; added and removed rows stay
    // because one side is empty.
    std::erase_if(rows_, [](const auto& entry) {
        const auto& [before, after] = entry.second;
        return before && after && sameRow(*before, *after);
    });
    groupedAfter_ = store.sectionOrder();
    slidesAfter_ = document_.slides_.paths();
    // Each section is announced once, in first-seen order, even when listed twice.
    if (kind_ & SlideKeys) {
        QSet<QByteArray> seen;
        for (const QByteArray& section : sections)
            if (!seen.contains(section)) {
                seen.insert(section);
                changedSlides_.append(section);
            }
    }
    if (slidesBefore_ == slidesAfter_) {
        // Only a changed order is kept.
        slidesBefore_.clear();
        slidesAfter_.clear();
        kind_ &= ~SlideList;
    }
    // With no changed rows, no regrouping and an unchanged slide order, the step is empty and need
    // not be kept.
    return !rows_.empty() || groupedBefore_ != groupedAfter_ || (kind_ & SlideList);
}

void StoreEdit::put(bool after) {
    std::vector<ProjectStore::RowState> rows;
    rows.reserve(rows_.size());
    for (const auto& [id, sides] : rows_)
        rows.emplace_back(id, after ? sides.second : sides.first);
    ProjectStore& store = *document_.store_;
    store.restoreRows(rows);
    // Rows, then grouping, then the slide list, then the signals, so listeners see the store
    // already restored.
    store.setSectionOrder(after ? groupedAfter_ : groupedBefore_);
    if (kind_ & SlideList)
        document_.slides_.assign(after ? slidesAfter_ : slidesBefore_);
    announce();
}

void StoreEdit::announce() const {
    if (kind_ & SlideList)
        emit document_.slideListChanged();
    for (const QByteArray& section : changedSlides_)
        emit document_.slideChanged(section);
    if (kind_ & Settings)
        emit document_.showSettingsChanged();
}

void StoreEdit::undo() {
    put(false);
}

void StoreEdit::redo() {
    // QUndoStack::push calls redo at once, but the write has already happened, so that first call
    // only clears the flag.
    if (applied_) {
        applied_ = false;
        return;
    }
    put(true);
}

bool StoreEdit::mergeWith(const QUndoCommand* other) {
    // QUndoStack calls mergeWith only for a command whose id() equals this one's and is not -1.
    const auto* next = static_cast<const StoreEdit*>(other);
    // The gap is measured from the last merged step, not the first, so a steady run keeps merging:
    // steps at 0, 1.2 and 2.4 seconds all merge.
    if (next->mergeKey_ != mergeKey_ || next->last_ - last_ > kMergeWindow)
        return false;
    // Rows new to this step are taken whole. Rows already here keep their first before-side and
    // take the newer after-side, so one undo returns to the state before the first step.
    for (const auto& [id, sides] : next->rows_) {
        const auto it = rows_.find(id);
        if (it == rows_.end())
            rows_.emplace(id, sides);
        else
            it->second.second = sides.second;
    }
    groupedAfter_ = next->groupedAfter_;
    last_ = next->last_;
    return true;
}

} // namespace velmix
