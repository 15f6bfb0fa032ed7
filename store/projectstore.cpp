/*
 * Implements a store of typed values keyed by a (section, identifier) pair, kept as rows of a
 * table whose six needed columns are found by name and type. adoptTable checks those columns, cuts
 * every loaded text and builds keys_, a map from the cut key pair to a row id. Every lookup and
 * write cuts its key the same way so that it matches. Writes go through locateForWrite, which
 * reuses or appends a row, and they set modified_. Blob values may refer to a mapped file that the
 * table keeps; reads copy bytes through MappedFile::copy, and saving checks or copies the
 * mappings, throwing the file's changed message when the file was cut short.
 */
#include "projectstore.h"

#include "blobdevice.h"

#include "errors.h"
#include "mappedfile.h"
#include "projectimage.h"
#include "savefile.h"
#include "stringlist.h"
#include "text.h"

#include <algorithm>
#include <QBuffer>
#include <QFile>

namespace velmix {

namespace {
// The byte limit shared by cutText and by adoptTable's test for texts that need cutting.
constexpr qsizetype kTextLimit = 500;

// A null cell reads as empty bytes; a non-null cell must hold a QByteArray, so this serves the
// string and blob columns only.
QByteArray textOf(const Cell& cell) {
    return cell ? std::get<QByteArray>(*cell) : QByteArray();
}
} // namespace

// Example: "ab\0cd" gives "ab"; a 300-byte text with no zero byte comes back unchanged; a 600-byte
// text is cut to at most 500 bytes.
QByteArray cutText(const QByteArray& text) {
    qsizetype end = text.indexOf('\0');
    if (end < 0)
        end = text.size();
    // At or under the limit, only a zero byte can shorten the text.
    if (end <= kTextLimit)
        return end == text.size() ? text : text.left(end);
    // A UTF-8 text is cut before the first byte of the character that would be split; any
    // other text is 8-bit, one byte a character.
    if (isValidUtf8(QByteArrayView(text).first(end))) {
        qsizetype start = kTextLimit;
        // The byte at index 500 is the first one dropped; while it is a UTF-8 continuation byte
        // (10xxxxxx), the cut moves back. Example: a 3-byte character starting at 499 makes the
        // cut 499, leaving 499 bytes.
        while (start > 0 && (uchar(text[start]) & 0xC0) == 0x80)
            --start;
        return text.left(start);
    }
    // Text that is not UTF-8 is cut at exactly 500 bytes.
    return text.left(kTextLimit);
}

ProjectStore::ProjectStore() {
    // The new table passes the same column checks as a loaded one.
    adoptTable(makeProjectTable());
}

std::unique_ptr<ProjectStore> ProjectStore::fromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error("Cannot open file \"" + fileName.toStdString() + "\". " +
                    file.errorString().toStdString());
    std::unique_ptr<ProjectStore> store;
    try {
        // An empty current table means an image without columns produces a table with none, so
        // adoptTable throws, and that error becomes NotAProjectError below.
        store.reset(new ProjectStore(readImage(file, Table{})));
    } catch (const NotAProjectError&) {
        // Rethrown as is so the reader's own NotAProjectError keeps its type rather than being
        // wrapped again.
        throw;
    } catch (const Error& e) {
        // The file could be opened: whatever the reader refuses is its content.
        throw NotAProjectError(e.what());
    }
    // The file name is set only once loading has succeeded.
    store->setFileName(fileName);
    return store;
}

std::unique_ptr<ProjectStore> ProjectStore::fromMappedFile(const QString& fileName) {
    std::shared_ptr<const MappedFile> file;
    try {
        file = MappedFile::open(fileName);
    } catch (const Error&) {
        // Any failure to map falls back to an ordinary read; errors from reading the mapping
        // itself propagate as plain Error.
        return fromFile(fileName);
    }
    // The size is taken before the pointer is moved into readImage, which leaves file empty.
    const qint64 size = file->size();
    auto store =
        std::unique_ptr<ProjectStore>(new ProjectStore(readImage(std::move(file), 0, size)));
    store->setFileName(fileName);
    return store;
}

std::unique_ptr<ProjectStore> ProjectStore::fromImage(const QByteArray& image) {
    return std::unique_ptr<ProjectStore>(new ProjectStore(readImage(image, Table{})));
}

std::unique_ptr<ProjectStore> ProjectStore::fromMappedImage(std::shared_ptr<const MappedFile> file,
                                                            qint64 offset, qint64 size) {
    return std::unique_ptr<ProjectStore>(
        new ProjectStore(readImage(std::move(file), offset, size)));
}

ProjectStore::ProjectStore(Table table) {
    adoptTable(std::move(table));
}

// Everything is built in locals and assigned to the members only at the end, so a throw leaves the
// previous table, columns and keys as they were.
void ProjectStore::adoptTable(Table table) {
    Columns col;
    // A column counts only with this exact name and type; the lambda returns its index.
    auto need = [&](const char* name, ColumnType type) {
        const int i = table.columnIndex(name);
        if (i < 0 || table.columns[size_t(i)].type != type)
            throw Error(std::string("The project image has no ") + columnTypeName(type) +
                        " column \"" + name + "\"");
        return i;
    };
    col.section = need("section", ColumnType::String);
    col.identifier = need("identifier", ColumnType::String);
    col.string = need("d_string", ColumnType::String);
    col.integer = need("d_integer", ColumnType::Integer);
    col.boolean = need("d_boolean", ColumnType::Boolean);
    col.stream = need("d_stream", ColumnType::Blob);

    // Texts are cut on load as on write, so a key read from the file is found by its own text.
    for (auto& [id, row] : table.rows)
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].type == ColumnType::String && row.cells[i]) {
                // Every String column is cut, not only the key columns; texts already within the
                // rules are left untouched.
                QByteArray& text = std::get<QByteArray>(*row.cells[i]);
                if (text.size() > kTextLimit || text.contains('\0'))
                    text = cutText(text);
            }

    std::map<Key, Table::RowId> keys;
    for (const auto& [id, row] : table.rows) {
        Key key{textOf(row.cells[size_t(col.section)]), textOf(row.cells[size_t(col.identifier)])};
        // Keys are compared after cutting. For example, two identifiers that differ only after
        // byte 500 collide and reject the image.
        if (!keys.emplace(std::move(key), id).second)
            throw Error("The project image holds the key [" +
                        textOf(row.cells[size_t(col.section)]).toStdString() + "] " +
                        textOf(row.cells[size_t(col.identifier)]).toStdString() + " twice");
    }
    table_ = std::move(table);
    col_ = col;
    keys_ = std::move(keys);
}

// Null means the key is absent; a non-null result may still point to a null cell. The pointer
// lasts only until table_.rows changes.
const Cell* ProjectStore::findCell(const QByteArray& section, const QByteArray& ident,
                                   int column) const {
    const auto it = keys_.find(Key{cutText(section), cutText(ident)});
    if (it == keys_.end())
        return nullptr;
    return &table_.rows.at(it->second).cells[size_t(column)];
}

bool ProjectStore::keyExists(const QByteArray& section, const QByteArray& ident) const {
    return keys_.count(Key{cutText(section), cutText(ident)}) > 0;
}

// An existing row is returned as is apart from its status. A new row starts with every cell null
// except the two key cells, which hold the already-cut key, so keys_ and the row agree.
Row& ProjectStore::locateForWrite(const QByteArray& section, const QByteArray& ident) {
    Key key{cutText(section), cutText(ident)};
    const auto it = keys_.find(key);
    if (it != keys_.end()) {
        Row& row = table_.rows.at(it->second);
        row.status = 1;
        return row;
    }
    Row row;
    row.cells.assign(table_.columns.size(), std::nullopt);
    row.cells[size_t(col_.section)] = key.first;
    row.cells[size_t(col_.identifier)] = key.second;
    const Table::RowId id = table_.appendRow(std::move(row));
    keys_.emplace(std::move(key), id);
    return table_.rows.at(id);
}

void ProjectStore::writeCell(const QByteArray& section, const QByteArray& ident, int column,
                             Value value) {
    // modified_ is set even when the value written equals the stored one.
    locateForWrite(section, ident).cells[size_t(column)] = std::move(value);
    modified_ = true;
}

QByteArray ProjectStore::readString(const QByteArray& section, const QByteArray& ident,
                                    const QByteArray& def) const {
    const Cell* cell = findCell(section, ident, col_.string);
    if (!cell)
        return def;
    // A present row with a null cell gives empty bytes, not def.
    return textOf(*cell);
}

void ProjectStore::writeString(const QByteArray& section, const QByteArray& ident,
                               const QByteArray& value) {
    // Cut before storing, so the stored text equals what reloading the saved image would give.
    writeCell(section, ident, col_.string, cutText(value));
}

int32_t ProjectStore::readInteger(const QByteArray& section, const QByteArray& ident,
                                  int32_t def) const {
    const Cell* cell = findCell(section, ident, col_.integer);
    if (!cell)
        return def;
    // As with strings, only an absent key yields def; a null cell yields 0.
    return *cell ? std::get<int32_t>(**cell) : 0;
}

void ProjectStore::writeInteger(const QByteArray& section, const QByteArray& ident, int32_t value) {
    writeCell(section, ident, col_.integer, value);
}

bool ProjectStore::readBool(const QByteArray& section, const QByteArray& ident, bool def) const {
    const Cell* cell = findCell(section, ident, col_.boolean);
    if (!cell)
        return def;
    // A null cell yields false.
    return *cell ? std::get<bool>(**cell) : false;
}

void ProjectStore::writeBool(const QByteArray& section, const QByteArray& ident, bool value) {
    writeCell(section, ident, col_.boolean, value);
}

namespace {
[[noreturn]] void fileCut(const MappedFile& file) {
    throw Error(file.changedMessage());
}
} // namespace

QByteArray ProjectStore::ownBytes(const QByteArray& value) const {
    // A non-null result means the value's bytes lie inside that mapped file.
    const std::shared_ptr<const MappedFile> file = table_.mappingOf(value);
    if (!file)
        return value;
    // Read from the file rather than copied from the mapping: no page of the mapping is touched.
    QByteArray copy(value.size(), Qt::Uninitialized);
    // copy fails when the file no longer holds the bytes, and that becomes a thrown Error.
    if (!file->copy(value.constData(), value.size(), copy.data()))
        fileCut(*file);
    return copy;
}

void ProjectStore::checkMappings() const {
    // Each mapping is checked over its whole range.
    for (const auto& file : table_.mappings)
        if (!file->intact(file->data(), file->size()))
            fileCut(*file);
}

// Only the blob column is copied out. The mappings are cleared only after every blob has been
// copied, so a throw partway through leaves them in place.
void ProjectStore::copyMappedBlobs() {
    if (table_.mappings.empty())
        return;
    for (auto& [id, row] : table_.rows)
        if (Cell& cell = row.cells[size_t(col_.stream)])
            std::get<QByteArray>(*cell) = ownBytes(std::get<QByteArray>(*cell));
    table_.mappings.clear();
}

QByteArray ProjectStore::readBlob(const QByteArray& section, const QByteArray& ident) const {
    const Cell* cell = findCell(section, ident, col_.stream);
    if (!cell)
        return {};
    // Any Error, including a cut file, gives empty bytes, as an absent key or a null cell do.
    try {
        return ownBytes(textOf(*cell));
    } catch (const Error&) {
        return {};
    }
}

qint64 ProjectStore::blobSize(const QByteArray& section, const QByteArray& ident) const {
    const Cell* cell = findCell(section, ident, col_.stream);
    // Taken from the value alone without touching the file, so it still answers after the file was
    // cut short.
    return cell ? textOf(*cell).size() : 0;
}

bool ProjectStore::isBlobMapped(const QByteArray& section, const QByteArray& ident) const {
    const Cell* cell = findCell(section, ident, col_.stream);
    return cell && *cell && table_.mappingOf(std::get<QByteArray>(**cell)) != nullptr;
}

std::unique_ptr<QIODevice> ProjectStore::openBlob(const QByteArray& section,
                                                  const QByteArray& ident) const {
    const Cell* cell = findCell(section, ident, col_.stream);
    const QByteArray blob = cell ? textOf(*cell) : QByteArray();
    // An empty or absent blob gives no device at all.
    if (blob.isEmpty())
        return nullptr;
    std::shared_ptr<const MappedFile> file = table_.mappingOf(blob);
    if (file && !file->intact(blob.constData(), blob.size()))
        fileCut(*file);
    // The device is given the mapping too, which keeps the file alive for as long as the device
    // exists.
    return std::make_unique<BlobDevice>(blob, std::move(file));
}

void ProjectStore::writeBlob(const QByteArray& section, const QByteArray& ident,
                             const QByteArray& bytes) {
    // An empty blob is stored as null, as the table engine does with an emptied blob.
    writeCell(section, ident, col_.stream, Value(bytes));
    // writeCell has just made sure the row exists, so keys_.at finds it under the same cut key.
    if (bytes.isEmpty())
        table_.rows.at(keys_.at(Key{cutText(section), cutText(ident)}))
            .cells[size_t(col_.stream)]
            .reset();
}

int32_t ProjectStore::readStream(const QByteArray& section, const QByteArray& ident,
                                 QIODevice& target) const {
    // An absent key returns 0 without touching the target. A present null cell skips the loop but
    // still returns the target's size and rewinds it.
    const Cell* cell = findCell(section, ident, col_.stream);
    if (!cell)
        return 0;
    // A mapped file's blob is read from the file a chunk at a time: only the target holds a whole
    // copy, and the target's writer never reads the mapping itself (a file cut short would make
    // it fail without saying why).
    const QByteArray blob = textOf(*cell);
    const std::shared_ptr<const MappedFile> file = table_.mappingOf(blob);
    // 1 MiB per chunk. Example: a 2.5 MiB blob is written as 1 MiB, 1 MiB and 0.5 MiB.
    constexpr qint64 kChunk = 1 << 20;
    QByteArray chunk;
    for (qint64 done = 0; done < blob.size(); done += kChunk) {
        const qint64 count = qMin(kChunk, blob.size() - done);
        const char* bytes = blob.constData() + done;
        if (file) {
            chunk.resize(count);
            if (!file->copy(bytes, count, chunk.data()))
                fileCut(*file);
            bytes = chunk.constData();
        }
        if (target.write(bytes, count) != count)
            throw Error("Cannot copy a stored blob: " + target.errorString().toStdString());
    }
    // The result is the target's whole size, which includes anything it held before the appended
    // blob.
    const qint64 size = target.size();
    target.seek(0);
    return int32_t(size);
}

int32_t ProjectStore::writeStream(const QByteArray& section, const QByteArray& ident,
                                  QIODevice& source) {
    // The source's position is ignored: its whole content is read. An empty source stores a null
    // blob.
    source.seek(0);
    const QByteArray bytes = source.readAll();
    writeBlob(section, ident, bytes);
    return int32_t(bytes.size());
}

void ProjectStore::readStrings(const QByteArray& section, const QByteArray& ident,
                               QList<QByteArray>& list) const {
    // An absent or unreadable blob is parsed as an empty text.
    list = stringListFromText(readBlob(section, ident));
}

QList<QByteArray> ProjectStore::readStrings(const QByteArray& section,
                                            const QByteArray& ident) const {
    QList<QByteArray> list;
    readStrings(section, ident, list);
    return list;
}

void ProjectStore::writeStrings(const QByteArray& section, const QByteArray& ident,
                                const QList<QByteArray>& list) {
    writeBlob(section, ident, stringListToText(list));
}

void ProjectStore::readFont(const QByteArray& section, const QByteArray& ident,
                            FontSpec& font) const {
    // An absent key passes empty text to fontFromText.
    fontFromText(readString(section, ident, QByteArray()), font);
}

void ProjectStore::writeFont(const QByteArray& section, const QByteArray& ident,
                             const FontSpec& font) {
    writeString(section, ident, fontToText(font));
}

void ProjectStore::deleteKey(const QByteArray& section, const QByteArray& ident) {
    const auto it = keys_.find(Key{cutText(section), cutText(ident)});
    if (it == keys_.end())
        return;
    table_.rows.erase(it->second);
    keys_.erase(it);
    // Set only when a row was actually removed.
    modified_ = true;
}

void ProjectStore::eraseSection(const QByteArray& section) {
    // Set even when the section holds no rows.
    table_.sectionOrder = true; // from now on rows are saved grouped by section
    const QByteArray name = cutText(section);
    // An empty identifier sorts first, and the map keeps one section's keys together, so the loop
    // walks exactly that section.
    auto it = keys_.lower_bound(Key{name, QByteArray()});
    bool erased = false;
    while (it != keys_.end() && it->first.first == name) {
        table_.rows.erase(it->second);
        it = keys_.erase(it);
        erased = true;
    }
    if (erased)
        modified_ = true;
}

std::vector<std::pair<Table::RowId, Row>>
ProjectStore::sectionRows(const QByteArray& section) const {
    std::vector<std::pair<Table::RowId, Row>> rows;
    const QByteArray name = cutText(section);
    for (auto it = keys_.lower_bound(Key{name, QByteArray()});
         it != keys_.end() && it->first.first == name; ++it)
        rows.emplace_back(it->second, table_.rows.at(it->second));
    // The map gives identifier order; sorting by id gives the saved order.
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

void ProjectStore::restoreRowsAs(const std::vector<std::pair<Table::RowId, Row>>& rows,
                                 const QByteArray& section) {
    std::vector<RowState> renamed;
    renamed.reserve(rows.size());
    for (const auto& [id, row] : rows) {
        Row copy = row;
        // Only the section is replaced, with the new name cut like any key; identifiers and other
        // cells stay as taken.
        copy.cells[size_t(col_.section)] = Value(cutText(section));
        renamed.emplace_back(id, std::move(copy));
    }
    restoreRows(renamed);
}

// Two passes: first every given id loses its current row and key, then rows are inserted. Example:
// [(5, none), (7, row with key K)] where 5 held K: the first pass drops 5 and K, and the second
// maps K to 7.
void ProjectStore::restoreRows(const std::vector<RowState>& rows) {
    auto keyOf = [this](const Row& row) {
        return Key{textOf(row.cells[size_t(col_.section)]),
                   textOf(row.cells[size_t(col_.identifier)])};
    };
    for (const auto& [id, row] : rows) {
        const auto it = table_.rows.find(id);
        if (it == table_.rows.end())
            continue;
        keys_.erase(keyOf(it->second));
        table_.rows.erase(it);
    }
    for (const auto& [id, row] : rows) {
        if (!row)
            continue;
        Key key = keyOf(*row);
        const auto taken = keys_.find(key);
        // Another id still holding this key loses its row, so one key never names two rows.
        if (taken != keys_.end() && taken->second != id) { // a key holds one row only
            table_.rows.erase(taken->second);
            keys_.erase(taken);
        }
        table_.rows.insert_or_assign(id, *row);
        keys_.insert_or_assign(std::move(key), id);
    }
    modified_ = true;
}

void ProjectStore::saveToStream(QBuffer& stream) const {
    // Closing and clearing first leaves the buffer holding only the new image.
    stream.close();
    stream.setData(QByteArray());
    stream.open(QIODevice::ReadWrite);
    writeImage(stream, table_);
    // Checked after writing, so an image copied from a file cut short during the write is reported
    // instead of returned.
    checkMappings();
    stream.seek(0);
}

QByteArray ProjectStore::saveToBytes() const {
    QByteArray image = imageBytes(table_);
    checkMappings();
    return image;
}

void ProjectStore::loadFromStream(QBuffer& stream) {
    stream.seek(0);
    // loadFromBytes reads the buffer's whole data whatever its position.
    loadFromBytes(stream.data());
}

void ProjectStore::loadFromDevice(QIODevice& device) {
    // Passing table_ as current keeps the present columns and rows when the image's column list is
    // empty.
    adoptTable(readImage(device, table_));
}

void ProjectStore::loadFromBytes(const QByteArray& image) {
    adoptTable(readImage(image, table_));
}

void ProjectStore::saveToFile() {
    if (fileName_.isEmpty())
        throw Error("Cannot save a project without a file name");
    // Copied before the file is opened, so no blob still refers to a file that may be the one
    // being written.
    copyMappedBlobs();
    QSaveFile file(fileName_);
    if (!openForSaving(file))
        throw Error("Cannot create file \"" + fileName_.toStdString() + "\". " +
                    file.errorString().toStdString());
    writeImage(file, table_);
    if (!file.commit())
        throw Error("Cannot write file \"" + fileName_.toStdString() + "\". " +
                    file.errorString().toStdString());
    // Cleared only after a successful commit; any earlier throw leaves the flag set.
    modified_ = false;
}

} // namespace velmix
