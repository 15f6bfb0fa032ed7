#include "projectstore.h"

#include "errors.h"
#include "projectimage.h"
#include "stringlist.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace velmix {

namespace {
constexpr qsizetype kTextLimit = 500;

QByteArray textOf(const Cell& cell) {
    return cell ? std::get<QByteArray>(*cell) : QByteArray();
}
} // namespace

QByteArray cutText(const QByteArray& text) {
    qsizetype end = text.indexOf('\0');
    if (end < 0)
        end = text.size();
    if (end > kTextLimit) {
        end = kTextLimit;
        // Step back over continuation bytes so the cut falls before a character's first byte.
        qsizetype start = end;
        while (start > 0 && (uchar(text[start]) & 0xC0) == 0x80)
            --start;
        if (start < end && start < text.size()) {
            const uchar lead = uchar(text[start]);
            const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (start + length > end)
                end = start;
        }
    }
    return text.left(end);
}

ProjectStore::ProjectStore() {
    adoptTable(makeProjectTable());
}

std::unique_ptr<ProjectStore> ProjectStore::fromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error("Cannot open file \"" + fileName.toStdString() + "\". " +
                    file.errorString().toStdString());
    auto store = std::make_unique<ProjectStore>();
    store->loadFromDevice(file);
    store->setFileName(fileName);
    store->setModified(false);
    return store;
}

void ProjectStore::adoptTable(Table table) {
    Columns col;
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

    std::map<Key, Table::RowId> keys;
    for (const auto& [id, row] : table.rows) {
        Key key{textOf(row.cells[size_t(col.section)]), textOf(row.cells[size_t(col.identifier)])};
        if (!keys.emplace(std::move(key), id).second)
            throw Error("The project image holds the key [" +
                        textOf(row.cells[size_t(col.section)]).toStdString() + "] " +
                        textOf(row.cells[size_t(col.identifier)]).toStdString() + " twice");
    }
    table_ = std::move(table);
    col_ = col;
    keys_ = std::move(keys);
}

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
    locateForWrite(section, ident).cells[size_t(column)] = std::move(value);
    modified_ = true;
}

QByteArray ProjectStore::readString(const QByteArray& section, const QByteArray& ident,
                                    const QByteArray& def) const {
    const Cell* cell = findCell(section, ident, col_.string);
    if (!cell)
        return def;
    return textOf(*cell);
}

void ProjectStore::writeString(const QByteArray& section, const QByteArray& ident,
                               const QByteArray& value) {
    writeCell(section, ident, col_.string, cutText(value));
}

int32_t ProjectStore::readInteger(const QByteArray& section, const QByteArray& ident,
                                  int32_t def) const {
    const Cell* cell = findCell(section, ident, col_.integer);
    if (!cell)
        return def;
    return *cell ? std::get<int32_t>(**cell) : 0;
}

void ProjectStore::writeInteger(const QByteArray& section, const QByteArray& ident, int32_t value) {
    writeCell(section, ident, col_.integer, value);
}

bool ProjectStore::readBool(const QByteArray& section, const QByteArray& ident, bool def) const {
    const Cell* cell = findCell(section, ident, col_.boolean);
    if (!cell)
        return def;
    return *cell ? std::get<bool>(**cell) : false;
}

void ProjectStore::writeBool(const QByteArray& section, const QByteArray& ident, bool value) {
    writeCell(section, ident, col_.boolean, value);
}

QByteArray ProjectStore::readBlob(const QByteArray& section, const QByteArray& ident) const {
    const Cell* cell = findCell(section, ident, col_.stream);
    return cell ? textOf(*cell) : QByteArray();
}

void ProjectStore::writeBlob(const QByteArray& section, const QByteArray& ident,
                             const QByteArray& bytes) {
    // An empty blob is stored as null, as the table engine does with an emptied blob.
    writeCell(section, ident, col_.stream, Value(bytes));
    if (bytes.isEmpty())
        table_.rows.at(keys_.at(Key{cutText(section), cutText(ident)}))
            .cells[size_t(col_.stream)]
            .reset();
}

int32_t ProjectStore::readStream(const QByteArray& section, const QByteArray& ident,
                                 QIODevice& target) const {
    const Cell* cell = findCell(section, ident, col_.stream);
    if (!cell)
        return 0;
    const QByteArray blob = textOf(*cell);
    if (!blob.isEmpty() && target.write(blob) != blob.size())
        throw Error("Cannot copy a stored blob: " + target.errorString().toStdString());
    const qint64 size = target.size();
    target.seek(0);
    return int32_t(size);
}

int32_t ProjectStore::writeStream(const QByteArray& section, const QByteArray& ident,
                                  QIODevice& source) {
    source.seek(0);
    const QByteArray bytes = source.readAll();
    writeBlob(section, ident, bytes);
    return int32_t(bytes.size());
}

void ProjectStore::readStrings(const QByteArray& section, const QByteArray& ident,
                               QList<QByteArray>& list) const {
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
    modified_ = true;
}

void ProjectStore::eraseSection(const QByteArray& section) {
    table_.sectionOrder = true; // from now on rows are saved grouped by section
    const QByteArray name = cutText(section);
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

void ProjectStore::saveToStream(QBuffer& stream) const {
    stream.close();
    stream.setData(QByteArray());
    stream.open(QIODevice::ReadWrite);
    writeImage(stream, table_);
    stream.seek(0);
}

QByteArray ProjectStore::saveToBytes() const {
    return imageBytes(table_);
}

void ProjectStore::loadFromStream(QBuffer& stream) {
    stream.seek(0);
    loadFromBytes(stream.data());
}

void ProjectStore::loadFromDevice(QIODevice& device) {
    adoptTable(readImage(device, table_));
}

void ProjectStore::loadFromBytes(const QByteArray& image) {
    adoptTable(readImage(image, table_));
}

void ProjectStore::saveToFile() {
    if (fileName_.isEmpty())
        throw Error("Cannot save a project without a file name");
    // The image goes to a temporary file beside the target, which replaces the target only once
    // it is complete: a failed save never destroys the previous project.
    QSaveFile file(fileName_);
    // The item writer buffers on its own; a second buffer would only copy everything again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error("Cannot create file \"" + fileName_.toStdString() + "\". " +
                    file.errorString().toStdString());
    writeImage(file, table_);
    if (!file.commit())
        throw Error("Cannot write file \"" + fileName_.toStdString() + "\". " +
                    file.errorString().toStdString());
    modified_ = false;
}

} // namespace velmix
