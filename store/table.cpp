/*
 * Maps column types to their names and numeric codes, and converts doubles to and from the
 * ten-byte x87 extended format. It also gives Table its row numbering, mapping lookup, column
 * lookup and row order. Rows sit in a map keyed by an increasing id, so walking the map gives
 * creation order. orderedRows re-sorts them by the section column when sectionOrder is set.
 * makeProjectTable builds the fixed layout: section, identifier, and one value column per type.
 */
#include "table.h"

#include "mappedfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmix {

namespace {
struct TypeInfo {
    ColumnType type;
    const char* name;
    int code;
};
// The codes are fixed numbers per type, not positions. An unlisted type gives an empty name or
// code 0.
constexpr TypeInfo kTypes[] = {
    {ColumnType::String, "String", 1}, {ColumnType::Integer, "Integer", 3},
    {ColumnType::Float, "Float", 6},   {ColumnType::Boolean, "Boolean", 5},
    {ColumnType::Blob, "Blob", 15},
};
} // namespace

const char* columnTypeName(ColumnType type) {
    for (const TypeInfo& t : kTypes)
        if (t.type == type)
            return t.name;
    return "";
}

std::optional<ColumnType> columnTypeFromName(const QByteArray& name) {
    for (const TypeInfo& t : kTypes)
        if (name == t.name)
            return t.type;
    return std::nullopt;
}

int columnTypeCode(ColumnType type) {
    for (const TypeInfo& t : kTypes)
        if (t.type == type)
            return t.code;
    return 0;
}

Extended Extended::fromDouble(double value) {
    Extended e;
    // Positive zero keeps all ten bytes zero.
    if (value == 0.0 && !std::signbit(value))
        return e;
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    // The extended layout is little-endian: an 8-byte significand with an explicit integer bit at
    // bit 63, then 2 bytes holding the sign and a 15-bit exponent biased by 16383.
    uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    uint64_t significand;
    int extExponent;
    if (exponent == 0 && fraction == 0) { // negative zero
        significand = 0;
        extExponent = 0;
    } else if (exponent == 0x7FF) { // infinity or NaN
        // Infinity has fraction 0, which gives significand 1 << 63. A NaN keeps its fraction bits,
        // shifted up.
        significand = (uint64_t(1) << 63) | (fraction << 11);
        extExponent = 0x7FFF;
    } else if (exponent == 0) { // subnormal double: normalise
        int shift = 0;
        // Shifts until the leading bit reaches bit 52. For the smallest subnormal (fraction 1) the
        // shift is 52 and the exponent is 1 - 1023 - 52 + 16383 = 15309, which is 2^-1074.
        while (!(fraction & (uint64_t(1) << 52))) {
            fraction <<= 1;
            ++shift;
        }
        significand = fraction << 11;
        extExponent = 1 - 1023 - shift + 16383;
    } else {
        significand = (uint64_t(1) << 63) | (fraction << 11);
        // For example, 1.0 has exponent 1023, which becomes 16383 (0x3FFF), so bytes 8 and 9 are
        // 0xFF and 0x3F.
        extExponent = exponent - 1023 + 16383;
    }
    for (int i = 0; i < 8; ++i)
        e.bytes[i] = (significand >> (8 * i)) & 0xFF;
    const uint16_t top = uint16_t((negative ? 0x8000 : 0) | extExponent);
    e.bytes[8] = top & 0xFF;
    e.bytes[9] = top >> 8;
    return e;
}

double Extended::toDouble() const {
    uint64_t significand = 0;
    for (int i = 0; i < 8; ++i)
        significand |= uint64_t(bytes[i]) << (8 * i);
    const uint16_t top = uint16_t(bytes[8] | (bytes[9] << 8));
    const bool negative = top & 0x8000;
    const int exponent = top & 0x7FFF;
    double value;
    if (exponent == 0x7FFF)
        value = (significand << 1) ? std::nan("") : INFINITY;
    else
        value = std::ldexp(double(significand), exponent - 16383 - 63);
    return negative ? -value : value;
}

Table::RowId Table::appendRow(Row row) {
    // nextId_ only grows, so an id is never reused, even after rows are erased.
    const RowId id = nextId_++;
    // The new id is larger than every key, so the end is the right hint.
    rows.emplace_hint(rows.end(), id, std::move(row));
    return id;
}

std::shared_ptr<const MappedFile> Table::mappingOf(const QByteArray& value) const {
    // Returns the first mapping whose contains() accepts the value's data pointer and size,
    // searching one by one.
    for (const auto& file : mappings)
        if (file->contains(value.constData(), value.size()))
            return file;
    return nullptr;
}

int Table::columnIndex(const QByteArray& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return int(i);
    return -1;
}

std::vector<const Row*> Table::orderedRows() const {
    std::vector<const Row*> out;
    out.reserve(rows.size());
    for (const auto& [id, row] : rows)
        out.push_back(&row);
    const int section = columnIndex("section");
    // Without a "section" column the rows stay in creation order.
    if (sectionOrder && section >= 0) {
        auto sectionOf = [section](const Row* r) -> QByteArray {
            const Cell& c = r->cells[size_t(section)];
            // A null section sorts as an empty byte string, that is, first. std::get throws if the
            // cell holds a non-byte value.
            return c ? std::get<QByteArray>(*c) : QByteArray();
        };
        // Rows of one section keep their creation order.
        std::stable_sort(out.begin(), out.end(),
                         [&](const Row* a, const Row* b) { return sectionOf(a) < sectionOf(b); });
    }
    return out;
}

Table makeProjectTable() {
    Table t;
    auto column = [&](const char* name, ColumnType type, int32_t size, int32_t width) {
        ColumnDef c;
        c.name = name;
        c.type = type;
        c.size = size;
        c.displayName = name;
        c.displayWidth = width;
        t.columns.push_back(c);
    };
    // String columns get size and width 500. The other types get size 0.
    column("section", ColumnType::String, 500, 500);
    column("identifier", ColumnType::String, 500, 500);
    column("d_string", ColumnType::String, 500, 500);
    column("d_integer", ColumnType::Integer, 0, 10);
    column("d_float", ColumnType::Float, 0, 10);
    column("d_boolean", ColumnType::Boolean, 0, 5);
    column("d_stream", ColumnType::Blob, 0, 10);
    // idx1, over section and identifier, is marked unique. idx2, over section alone, is not.
    t.indexes.push_back({"idx1", "section;identifier", "idx1", false, false, false, true});
    t.indexes.push_back({"idx2", "section", "idx2", false, false, false, false});
    return t;
}

} // namespace velmix
