/*
 * Writes a table as a project image and reads one back. The image is a four-byte signature, a
 * version integer, a list of column definitions, a list of index definitions, a type header and a
 * list of rows, all in the item encoding. writeImageHead leaves the row list open for writeRow,
 * and writeImage closes it. readTable follows the same order and uses version thresholds to pass
 * over fields that older images lack.
 */
#include "projectimage.h"

#include "errors.h"
#include "itemio.h"
#include "mappedfile.h"
#include "mappedfiledevice.h"

#include <QBuffer>

namespace velmix {

namespace {

// One field of a column or index definition, as the image holds it.
struct FieldWriter {
    ItemWriter& out;
    // The field name is dropped because the image holds values only. readTable takes them back by
    // position in its own fixed order, so the field lists and the reader must change together.
    void operator()(const char*, const QByteArray& text) const { out.string(text); }
    void operator()(const char*, int32_t number) const { out.integer(number); }
    void operator()(const char*, bool flag) const { out.boolean(flag); }
    void operator()(const char*, ColumnType type) const { out.string(columnTypeName(type)); }
};

} // namespace

void writeImageHead(ItemWriter& out, const Table& table) {
    out.raw(kImageSignature, 4);
    out.integer(kImageVersion);

    out.listStart();
    for (const ColumnDef& c : table.columns)
        forEachField(c, kColumnFields, FieldWriter{out});
    out.listEnd();

    out.listStart();
    for (const IndexDef& x : table.indexes)
        forEachField(x, kIndexFields, FieldWriter{out});
    out.listEnd();

    out.listStart();
    // The count and type codes fill the type header; readTable reads past them without checking
    // them.
    out.integer(int32_t(table.columns.size()));
    for (const ColumnDef& c : table.columns)
        out.integer(columnTypeCode(c.type));
    out.listEnd();

    out.listStart(); // the row list follows
}

void writeRow(ItemWriter& out, const Table& table, const Row& row) {
    out.listStart();
    out.integer(row.status);
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const Cell* cell = i < row.cells.size() ? &row.cells[i] : nullptr;
        // A missing or empty cell, including one past the end of a short row, is written as a true
        // null flag with no value after it.
        if (!cell || !*cell) {
            out.boolean(true);
            continue;
        }
        out.boolean(false);
        const Value& v = **cell;
        switch (table.columns[i].type) {
        case ColumnType::String:
        case ColumnType::Blob:
            out.string(std::get<QByteArray>(v));
            break;
        case ColumnType::Integer:
            out.integer(std::get<int32_t>(v));
            break;
        case ColumnType::Boolean:
            out.boolean(std::get<bool>(v));
            break;
        case ColumnType::Float:
            out.extended(std::get<Extended>(v));
            break;
        }
    }
    out.listEnd();
}

void writeImage(QIODevice& device, const Table& table) {
    ItemWriter out(device);
    writeImageHead(out, table);
    for (const Row* row : table.orderedRows())
        writeRow(out, table, *row);
    // This closes the row list that writeImageHead opened. Errors are looked at only after flush,
    // since writes go through the writer's buffer.
    out.listEnd();
    out.flush();
    if (!out.ok())
        throw Error("Cannot write the project image: " + out.errorString().toStdString());
}

QByteArray imageBytes(const Table& table) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeImage(buffer, table);
    return bytes;
}

namespace {

// Versions that changed the layout.
constexpr int32_t kFirstWithIndexes = 200;
constexpr int32_t kFirstWithRowStatus = 230;
constexpr int32_t kFirstWithNullFlags = 249;
constexpr int32_t kFirstWithKind = 250;
constexpr int32_t kFirstWithDefault = 251;

void check(const ItemReader& r) {
    if (!r.ok())
        throw Error(r.error().toStdString());
}

Cell readValue(ItemReader& r, ColumnType type) {
    switch (type) {
    case ColumnType::String:
        return r.string();
    case ColumnType::Blob:
        // Blobs come back as views of the reader's memory when it has some, so a mapped image's
        // blobs are not copied.
        return r.stringView();
    case ColumnType::Integer:
        return r.integer();
    case ColumnType::Boolean:
        return r.boolean();
    case ColumnType::Float:
        return r.extended();
    }
    return std::nullopt;
}

// One status-and-values group of a row record.
void readRowValues(ItemReader& r, const std::vector<ColumnDef>& columns, int32_t version,
                   Row& row) {
    row.cells.assign(columns.size(), std::nullopt);
    for (size_t i = 0; i < columns.size() && r.ok(); ++i) {
        // Images before version 249 have no null flags, so every column carries a value.
        const bool isNull = version >= kFirstWithNullFlags ? r.boolean() : false;
        if (!isNull)
            row.cells[i] = readValue(r, columns[i].type);
    }
}

Table readTable(ItemReader& r, const Table& current);

} // namespace

Table readImage(const QByteArray& image, const Table& current) {
    QBuffer buffer;
    buffer.setData(image);
    buffer.open(QIODevice::ReadOnly);
    return readImage(buffer, current);
}

Table readImage(QIODevice& device, const Table& current) {
    ItemReader r(device);
    return readTable(r, current);
}

Table readImage(std::shared_ptr<const MappedFile> file, qint64 offset, qint64 size) {
    // The check is written as a subtraction so that offset plus size cannot overflow. For example,
    // a 100-byte file with offset 90 and size 20 fails because 90 > 80.
    if (offset < 0 || size < 0 || offset > file->size() - size)
        throw Error("Invalid stream format: the project image lies outside its file");
    const char* data = file->data() + offset;
    MappedFileDevice device(*file);
    device.seek(offset);
    // The device reads the file itself from offset, and the reader stops at offset + size. Its
    // memory is the whole mapping, so blob views point into the mapped file at their true offsets.
    ItemReader r(device, file->data(), offset + size);
    Table table = readTable(r, Table{});
    // Bytes read as zeros because the file was cut while it was read are not the image.
    if (!file->intact(data, size))
        throw Error("The file \"" + file->fileName().toStdString() +
                    "\" was cut short while it was read");
    // Blob views in the table point into the mapping, so the table holds a reference that keeps it
    // mapped.
    table.mappings.push_back(std::move(file));
    return table;
}

namespace {

Table readTable(ItemReader& r, const Table& current) {
    const QByteArray signature = r.bytes(4);
    if (!r.ok() || signature != kImageSignature)
        throw Error("Invalid stream format: not a project image (no TPF0 signature)");

    // An image whose column list starts right away, with no version integer, is read as version
    // 100.
    int32_t version = 100;
    if (!r.isNext(kTagListStart))
        version = r.integer();
    check(r);
    // Every version up to the current one is read by the thresholds above; a later one may
    // have changed the layout in ways no threshold describes.
    if (version > kImageVersion)
        throw Error("Unsupported project image version " + std::to_string(version));

    Table table;
    r.listStart();
    while (r.ok() && !r.isNext(kTagListEnd)) {
        ColumnDef c;
        c.name = r.string();
        const QByteArray typeName = r.string();
        c.size = r.integer();
        c.displayName = r.string();
        c.editMask = r.string();
        c.displayWidth = r.integer();
        c.required = r.boolean();
        c.readOnly = r.boolean();
        if (version >= kFirstWithKind)
            c.kind = r.string();
        if (version >= kFirstWithDefault)
            c.defaultExpression = r.string();
        check(r);
        const auto type = columnTypeFromName(typeName);
        if (!type)
            throw Error("Unknown field type (" + typeName.toStdString() + ")");
        c.type = *type;
        table.columns.push_back(std::move(c));
    }
    r.listEnd();
    check(r);
    if (table.columns.empty()) // an empty list keeps the table's columns and rows
        table = current;

    // Indexes default to the current table's and are replaced only when the image lists at least
    // one.
    table.indexes = current.indexes;
    if (version >= kFirstWithIndexes) {
        std::vector<IndexDef> indexes;
        r.listStart();
        while (r.ok() && !r.isNext(kTagListEnd)) {
            IndexDef x;
            x.name = r.string();
            x.fields = r.string();
            x.displayName = r.string();
            x.descending = r.boolean();
            x.caseInsensitive = r.boolean();
            x.notMaintained = r.boolean();
            x.unique = r.boolean();
            indexes.push_back(std::move(x));
        }
        r.listEnd();
        check(r);
        if (!indexes.empty())
            table.indexes = std::move(indexes);
    }

    // This is reached when both the image and the current table have no columns. The mapped-file
    // reader passes an empty table, so an empty column list there always ends here.
    if (table.columns.empty())
        throw Error("Couldnt determine field count for load.");

    // The type header repeats what the columns say; rows are decoded by the columns.
    r.listStart();
    const int32_t count = r.integer();
    // A negative count reads no codes, and the list end that follows then fails if codes remain.
    for (int32_t i = 0; i < count && r.ok(); ++i)
        r.integer();
    r.listEnd();
    check(r);

    r.listStart();
    const Row* previous = nullptr;
    while (r.ok() && !r.isNext(kTagListEnd)) {
        Row row;
        // From version 230, each row is a list of groups, each a status followed by the values;
        // the first group is the row kept.
        if (version >= kFirstWithRowStatus) {
            r.listStart();
            row.status = r.integer();
            readRowValues(r, table.columns, version, row);
            // Older versions of the same row may follow; only the current one is kept.
            while (r.ok() && !r.isNext(kTagListEnd)) {
                Row older;
                older.status = r.integer();
                readRowValues(r, table.columns, version, older);
            }
            r.listEnd();
        } else {
            readRowValues(r, table.columns, version, row);
        }
        check(r);
        // Rows of one section follow each other: share the repeated texts instead of copying.
        if (previous) {
            // Only String columns are compared, and only with the row just before. Equal texts
            // then share one QByteArray's data through Qt's implicit sharing.
            for (size_t i = 0; i < row.cells.size(); ++i)
                if (table.columns[i].type == ColumnType::String && row.cells[i] &&
                    previous->cells[i] && *row.cells[i] == *previous->cells[i])
                    row.cells[i] = previous->cells[i];
        }
        // previous is taken again after each append, from the index that appendRow returns.
        previous = &table.rows.at(table.appendRow(std::move(row)));
    }
    r.listEnd();
    check(r);
    return table;
}

} // namespace

} // namespace velmix
