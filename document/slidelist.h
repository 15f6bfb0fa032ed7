#pragma once
// The order of the slides, as plain values. A slide is its picture's full path, compared byte
// for byte (letter case included, no normalisation); no path is held twice.
#include <QByteArray>
#include <QList>

namespace velmix {

class SlideList {
public:
    const QList<QByteArray>& paths() const { return paths_; }
    int count() const { return int(paths_.size()); }
    bool contains(const QByteArray& path) const { return paths_.contains(path); }
    int indexOf(const QByteArray& path) const { return int(paths_.indexOf(path)); }
    const QByteArray& at(int index) const { return paths_.at(index); }

    // Appends the path unless it is already a slide; returns whether it was appended.
    bool append(const QByteArray& path);
    // Removes the entries at these indexes (any order, repeats and out-of-range ignored),
    // highest index first. Returns the removed paths in that order.
    QList<QByteArray> remove(const QList<int>& indexes);
    void clear() { paths_.clear(); }
    // Puts back an order taken from paths() (undo and redo).
    void assign(const QList<QByteArray>& paths) { paths_ = paths; }

    // Moves the entries at `indexes` to the insertion index `target`, the way a drop in the
    // strip does: the indexes are taken in ascending order; each entry at its index of that
    // moment is taken out and put in at `target` (appended when `target` is not less than the
    // count before the move), and `target` steps on by one after an entry that came from behind
    // it. Returns the moved entries' new indexes, in the ascending order of their old ones.
    QList<int> move(QList<int> indexes, int target);

private:
    QList<QByteArray> paths_;
};

} // namespace velmix
