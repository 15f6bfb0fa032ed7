/*
 * Keeps slide paths in paths_ in show order with no repeats. append refuses a path already
 * present, and remove and move first sort their indexes, drop repeats and ignore out-of-range
 * ones.
 */
#include "document/slidelist.h"

#include <algorithm>

namespace velmix {

bool SlideList::append(const QByteArray& path) {
    if (contains(path))
        return false;
    paths_.append(path);
    return true;
}

QList<QByteArray> SlideList::remove(const QList<int>& indexes) {
    QList<int> order = indexes;
    // Taking the highest index first means each removal leaves the lower indexes still to come
    // where they were.
    std::sort(order.begin(), order.end(), std::greater<>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    QList<QByteArray> removed;
    for (int index : order) {
        if (index < 0 || index >= count())
            continue;
        removed.append(paths_.takeAt(index));
    }
    return removed;
}

QList<int> SlideList::move(QList<int> indexes, int target) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.removeIf([this](int i) { return i < 0 || i >= count(); });
    target = std::clamp(target, 0, count());

    // Track the moved entries by position while the others shift around them.
    QList<int> position = indexes;
    QList<int> result;
    for (qsizetype k = 0; k < position.size(); ++k) {
        const int from = position[k];
        const int before = count();
        const QByteArray entry = paths_.takeAt(from);
        // The list appends when target reached the old count; otherwise the entry goes in at
        // target in the list shortened by the take.
        const int to = target >= before ? count() : target;
        paths_.insert(to, entry);
        // Later entries of the set shift as this one leaves and enters.
        for (qsizetype j = k + 1; j < position.size(); ++j) {
            int& p = position[j];
            // Taking at from shifts later positions down one, and inserting at to shifts those at
            // or after it up one: ABCDE moving {0,1} to 3 gives CDABE and returns {2,3}.
            if (p > from)
                --p;
            if (p >= to)
                ++p;
        }
        for (int& r : result) {
            if (r > from)
                --r;
            if (r >= to)
                ++r;
        }
        result.append(to);
        // An entry from behind the target now occupies it, so the next goes after it: ABCDE moving
        // {3,4} to 1 gives ADEBC and returns {1,2}.
        if (from > target)
            ++target;
    }
    return result;
}

} // namespace velmix
