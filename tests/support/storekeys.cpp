/*
 * Walks the store's table in its row order and keeps the identifier of each row whose section cell
 * matches; rows with either cell empty are skipped.
 */
#include "storekeys.h"

namespace velmix::test {

QList<QByteArray> keysInWriteOrder(const ProjectStore& store, const QByteArray& section) {
    const Table& table = store.table();
    const int sectionColumn = table.columnIndex("section");
    const int identColumn = table.columnIndex("identifier");
    QList<QByteArray> keys;
    for (const Row* row : table.orderedRows()) {
        const Cell& s = row->cells[size_t(sectionColumn)];
        const Cell& id = row->cells[size_t(identColumn)];
        if (s && id && std::get<QByteArray>(*s) == section)
            keys.append(std::get<QByteArray>(*id));
    }
    return keys;
}

} // namespace velmix::test
