#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <QByteArray>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace velmix {

class MappedFile;

enum class ColumnType { String, Integer, Float, Boolean, Blob };

// The 80-bit x87 extended float, kept as its ten bytes so a reload writes it back unchanged.
struct Extended {
    std::array<unsigned char, 10> bytes{};
    static Extended fromDouble(double value);
    double toDouble() const;
    bool operator==(const Extended&) const = default;
};

struct ColumnDef {
    QByteArray name;
    ColumnType type = ColumnType::String;
    int32_t size = 0;
    QByteArray displayName;
    QByteArray editMask;
    int32_t displayWidth = 0;
    bool required = false;
    bool readOnly = false;
    QByteArray kind = "Data";
    QByteArray defaultExpression;
};

struct IndexDef {
    QByteArray name;
    QByteArray fields;
    QByteArray displayName;
    bool descending = false;
    bool caseInsensitive = false;
    bool notMaintained = false;
    bool unique = false;
};

// String and Blob columns hold QByteArray, Integer int32_t, Boolean bool, Float Extended.
using Value = std::variant<QByteArray, int32_t, bool, Extended>;
using Cell = std::optional<Value>; // nullopt: the column is null

struct Row {
    int32_t status = 0; // 0 new, 1 rewritten
    std::vector<Cell> cells;
};

// The fields of a column and of an index definition in their stored order, each a member with
// the name a project dump gives it: the writers and readers of a definition list them here once.
inline constexpr auto kColumnFields = std::make_tuple(
    std::pair("name", &ColumnDef::name), std::pair("type", &ColumnDef::type),
    std::pair("size", &ColumnDef::size), std::pair("displayName", &ColumnDef::displayName),
    std::pair("editMask", &ColumnDef::editMask),
    std::pair("displayWidth", &ColumnDef::displayWidth),
    std::pair("required", &ColumnDef::required), std::pair("readOnly", &ColumnDef::readOnly),
    std::pair("kind", &ColumnDef::kind),
    std::pair("defaultExpression", &ColumnDef::defaultExpression));
inline constexpr auto kIndexFields = std::make_tuple(
    std::pair("name", &IndexDef::name), std::pair("fields", &IndexDef::fields),
    std::pair("displayName", &IndexDef::displayName),
    std::pair("descending", &IndexDef::descending),
    std::pair("caseInsensitive", &IndexDef::caseInsensitive),
    std::pair("notMaintained", &IndexDef::notMaintained), std::pair("unique", &IndexDef::unique));

// Hands each of the `fields` of `definition` (const or not) to `field(name, member)`, in order.
template <typename Definition, typename Fields, typename Field>
void forEachField(Definition& definition, const Fields& fields, Field&& field) {
    std::apply([&](const auto&... f) { (field(f.first, definition.*f.second), ...); }, fields);
}

const char* columnTypeName(ColumnType type);
std::optional<ColumnType> columnTypeFromName(const QByteArray& name);
int columnTypeCode(ColumnType type);

// A small in-memory table: column and index definitions and rows, in creation order or, once
// switched, in section order. Row identity is a sequence number that never changes.
class Table {
public:
    using RowId = uint64_t;

    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;

    // Rows by id; ids ascend in creation order.
    std::map<RowId, Row> rows;
    bool sectionOrder = false;

    // Files whose mapped bytes blob values refer to (see readImage over a mapping); every copy of
    // the table keeps them mapped.
    std::vector<std::shared_ptr<const MappedFile>> mappings;
    // The mapping `value` refers to, or null for a value with bytes of its own.
    std::shared_ptr<const MappedFile> mappingOf(const QByteArray& value) const;

    RowId appendRow(Row row);
    // Rows in the table's current order.
    std::vector<const Row*> orderedRows() const;
    int columnIndex(const QByteArray& name) const; // -1 when absent

private:
    RowId nextId_ = 0;
};

// The store's table: its seven columns and two indexes.
Table makeProjectTable();

} // namespace velmix
