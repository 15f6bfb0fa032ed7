/*
 * Converts a project Table to JSON and back. tableToJson writes the column and index definitions
 * field by field through forEachField and FieldToJson, then each row in orderedRows order as its
 * status and one value per column, coded by the column's type. tableFromJson reads the same form,
 * uses makeProjectTable's layout when "columns" is absent, and also takes a short row form keyed
 * by section and identifier. Every malformed value throws velmix::Error through bad(), naming its
 * place, as in "rows[3].values[2]".
 */
#include "projectjson.h"

#include "slidereadable.h"

#include "store/errors.h"
#include "store/stringlist.h"
#include "store/text.h"

#include <QJsonArray>

namespace velmix::cli {

namespace {

// Text that is not valid UTF-8, such as a lone 0xE9 byte, becomes {"bytes": base64}; textFromJson
// reads both forms back to the same bytes.
QJsonValue textToJson(const QByteArray& text) {
    if (isValidUtf8(text))
        return QString::fromUtf8(text); // valid UTF-8 comes back as the same bytes
    return QJsonObject{{"bytes", QString::fromLatin1(text.toBase64())}};
}

// [[noreturn]] lets the readers below end on a call to bad() without a return.
[[noreturn]] void bad(const QString& what) {
    throw Error("Malformed project JSON: " + what.toStdString());
}

QByteArray textFromJson(const QJsonValue& v, const QString& what) {
    if (v.isString())
        return v.toString().toUtf8();
    // Any other JSON value, including a missing field, is rejected.
    if (v.isObject() && v.toObject().value("bytes").isString())
        return QByteArray::fromBase64(v.toObject().value("bytes").toString().toLatin1());
    bad(what + " must be a text");
}

int32_t intFromJson(const QJsonValue& v, const QString& what) {
    // A non-number is rejected by isDouble; the whole-number test rejects 3.5, and the range check
    // rejects 2147483648.
    const double d = v.toDouble(0.5);
    if (!v.isDouble() || d != double(int64_t(d)) || d < INT32_MIN || d > INT32_MAX)
        bad(what + " must be a 32-bit whole number");
    return int32_t(d);
}

bool boolFromJson(const QJsonValue& v, const QString& what) {
    if (!v.isBool())
        bad(what + " must be true or false");
    return v.toBool();
}

QJsonValue cellToJson(const Cell& cell, ColumnType type) {
    // A null cell is JSON null whatever the column type.
    if (!cell)
        return QJsonValue::Null;
    switch (type) {
    case ColumnType::String:
        return textToJson(std::get<QByteArray>(*cell));
    case ColumnType::Blob:
        // Blobs are always plain base64 text, never the UTF-8 form.
        return QString::fromLatin1(std::get<QByteArray>(*cell).toBase64());
    case ColumnType::Integer:
        return std::get<int32_t>(*cell);
    case ColumnType::Boolean:
        return std::get<bool>(*cell);
    case ColumnType::Float: {
        const Extended& e = std::get<Extended>(*cell);
        // The 10 raw bytes are kept as 20 hex digits so the value comes back exactly; "value" is
        // only for people to read, and cellFromJson ignores it.
        const QByteArray raw(reinterpret_cast<const char*>(e.bytes.data()), 10);
        return QJsonObject{{"extended", QString::fromLatin1(raw.toHex())}, {"value", e.toDouble()}};
    }
    }
    return QJsonValue::Null;
}

Cell cellFromJson(const QJsonValue& v, ColumnType type, const QString& what) {
    // JSON null becomes an empty cell for every column type.
    if (v.isNull())
        return std::nullopt;
    switch (type) {
    case ColumnType::String:
        return textFromJson(v, what);
    case ColumnType::Blob:
        if (!v.isString())
            bad(what + " must be base64 text");
        return QByteArray::fromBase64(v.toString().toLatin1());
    case ColumnType::Integer:
        return intFromJson(v, what);
    case ColumnType::Boolean:
        return boolFromJson(v, what);
    case ColumnType::Float: {
        const QByteArray raw =
            QByteArray::fromHex(v.toObject().value("extended").toString().toLatin1());
        if (raw.size() != 10)
            bad(what + " must hold {\"extended\": 20 hex digits}");
        Extended e;
        std::copy(raw.begin(), raw.end(), e.bytes.begin());
        return e;
    }
    }
    return std::nullopt;
}

// Puts each field of a column or index definition into `object` under its name.
struct FieldToJson {
    QJsonObject& object;
    void operator()(const char* name, const QByteArray& text) const {
        object.insert(QLatin1String(name), textToJson(text));
    }
    void operator()(const char* name, int32_t number) const {
        object.insert(QLatin1String(name), number);
    }
    void operator()(const char* name, bool flag) const { object.insert(QLatin1String(name), flag); }
    void operator()(const char* name, ColumnType type) const {
        object.insert(QLatin1String(name), columnTypeName(type));
    }
};

// Reads each field of a column or index definition from `object`; `at` names the definition in
// the messages.
struct FieldFromJson {
    const QJsonObject& object;
    // A prefix such as "columns[2]." to which the field name is added in messages.
    const QString& at;
    void operator()(const char* name, QByteArray& text) const {
        text = textFromJson(object.value(QLatin1String(name)), at + QLatin1String(name));
    }
    void operator()(const char* name, int32_t& number) const {
        number = intFromJson(object.value(QLatin1String(name)), at + QLatin1String(name));
    }
    void operator()(const char* name, bool& flag) const {
        flag = boolFromJson(object.value(QLatin1String(name)), at + QLatin1String(name));
    }
    void operator()(const char* name, ColumnType& type) const {
        // The type is stored by name; a name columnTypeFromName does not know is rejected.
        const auto named = columnTypeFromName(
            textFromJson(object.value(QLatin1String(name)), at + QLatin1String(name)));
        if (!named)
            bad(at + QLatin1String(name) + " names no known column type");
        type = *named;
    }
};

// Each column or index definition as an object of its fields.
template <typename Definition, typename Fields>
QJsonArray definitionsToJson(const std::vector<Definition>& definitions, const Fields& fields) {
    QJsonArray array;
    for (const Definition& definition : definitions) {
        QJsonObject object;
        // forEachField passes each field listed in `fields` to FieldToJson's overload for its
        // type.
        forEachField(definition, fields, FieldToJson{object});
        array.append(object);
    }
    return array;
}

// Appends the definitions of the array `name` of `json` to `into`.
template <typename Definition, typename Fields>
void definitionsFromJson(const QJsonObject& json, const char* name, const Fields& fields,
                         std::vector<Definition>& into) {
    // A missing array reads as empty, and nothing is appended.
    const QJsonArray array = json.value(QLatin1String(name)).toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QString at = QStringLiteral("%1[%2].").arg(QLatin1String(name)).arg(i);
        Definition definition;
        // A non-object entry reads as an empty object, so its fields are reported as malformed.
        forEachField(definition, fields, FieldFromJson{array[i].toObject(), at});
        into.push_back(definition);
    }
}

} // namespace

QJsonObject tableToJson(const Table& table, int32_t version) {
    const QJsonArray columns = definitionsToJson(table.columns, kColumnFields);
    const QJsonArray indexes = definitionsToJson(table.indexes, kIndexFields);
    QJsonArray rows;
    // Rows are written in orderedRows order; addReadableSlideRecords relies on the array positions
    // matching this order.
    for (const Row* row : table.orderedRows()) {
        QJsonArray values;
        for (size_t i = 0; i < table.columns.size(); ++i)
            values.append(cellToJson(row->cells[i], table.columns[i].type));
        rows.append(QJsonObject{{"status", row->status}, {"values", values}});
    }
    return QJsonObject{
        {"version", version}, {"columns", columns}, {"indexes", indexes}, {"rows", rows}};
}

namespace {

// The short row form for hand-written files: {"section", "identifier", and one or more of
// "string", "integer", "boolean", "blob" (base64), "lines" (a string list) or "slide" (a slide's
// own settings, see slidereadable.h)}.
Row shortRowFromJson(const Table& table, const QJsonObject& o, const QString& at) {
    Row row;
    // In the short form the status is optional and defaults to 0; the full form requires it.
    row.status = o.contains("status") ? intFromJson(o.value("status"), at + "status") : 0;
    // Every column starts empty; only the columns named below are filled.
    row.cells.assign(table.columns.size(), std::nullopt);
    // A later put on the same column overwrites an earlier one: "blob", "slide" and "lines" all
    // fill d_stream, so "lines" wins over "slide", and "slide" over "blob".
    auto put = [&](const char* column, Value value) {
        const int i = table.columnIndex(column);
        if (i < 0)
            bad(at + "names a column the table lacks: " + column);
        row.cells[size_t(i)] = std::move(value);
    };
    // Section and identifier are required; a missing one fails textFromJson.
    put("section", textFromJson(o.value("section"), at + "section"));
    put("identifier", textFromJson(o.value("identifier"), at + "identifier"));
    if (o.contains("string"))
        put("d_string", textFromJson(o.value("string"), at + "string"));
    if (o.contains("integer"))
        put("d_integer", intFromJson(o.value("integer"), at + "integer"));
    if (o.contains("boolean"))
        put("d_boolean", boolFromJson(o.value("boolean"), at + "boolean"));
    if (o.contains("blob"))
        put("d_stream", QByteArray::fromBase64(o.value("blob").toString().toLatin1()));
    if (o.contains("slide"))
        put("d_stream", slideRecordFromJson(o.value("slide").toObject(), at));
    if (o.contains("lines")) {
        QList<QByteArray> lines;
        // Each line must be text in either form textToJson writes.
        for (const QJsonValue& line : o.value("lines").toArray())
            lines.append(textFromJson(line, at + "lines"));
        put("d_stream", stringListToText(lines));
    }
    return row;
}

} // namespace

Table tableFromJson(const QJsonObject& json) {
    Table table;
    // With no "columns" the standard columns and indexes are used; a given "indexes" array then
    // replaces the standard indexes instead of adding to them.
    if (!json.contains("columns")) { // hand-written files may leave out the standard layout
        table = makeProjectTable();
        if (json.contains("indexes"))
            table.indexes.clear();
    }
    definitionsFromJson(json, "columns", kColumnFields, table.columns);
    definitionsFromJson(json, "indexes", kIndexFields, table.indexes);
    const QJsonArray rows = json.value("rows").toArray();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows[i].toObject();
        const QString at = QStringLiteral("rows[%1].").arg(i);
        // A row that has "section" is read as the short form; any other row as the full form.
        if (o.contains("section")) {
            table.appendRow(shortRowFromJson(table, o, at));
            continue;
        }
        const QJsonArray values = o.value("values").toArray();
        // The full form needs exactly one value per column, in column order.
        if (values.size() != qsizetype(table.columns.size()))
            bad(at + "values must hold one value per column");
        Row row;
        row.status = intFromJson(o.value("status"), at + "status");
        for (size_t c = 0; c < table.columns.size(); ++c)
            row.cells.push_back(cellFromJson(values[qsizetype(c)], table.columns[c].type,
                                             at + QStringLiteral("values[%1]").arg(c)));
        table.appendRow(std::move(row));
    }
    return table;
}

} // namespace velmix::cli
