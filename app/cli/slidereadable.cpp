/*
 * Turns a slide's stored record into one readable line for dump output, and builds a record from
 * the short JSON form. readableSlideRecord decodes the bytes with decodeSlideRecord and joins the
 * parts that are present. addReadableSlideRecords walks the table in orderedRows order alongside
 * tableToJson's "rows" array and matches the two by position. slideRecordFromJson checks each part
 * given and encodes the record with encodeSlideRecord.
 */
#include "slidereadable.h"

#include "store/errors.h"
#include "store/motiontext.h"
#include "store/schema.h"
#include "store/sliderecord.h"
#include "store/text.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <QJsonArray>

namespace velmix::cli {

QByteArray readableSlideRecord(const QByteArray& bytes) {
    const std::optional<SlideRecord> record = decodeSlideRecord(bytes);
    // Bytes that do not decode give a marker instead of an exception, so a dump still finishes.
    if (!record)
        return "(unreadable)";
    QByteArrayList parts;
    if (record->seconds)
        parts << "seconds " + QByteArray::number(*record->seconds);
    if (record->transition) {
        // With kind Own the line names the created effect's class and its settings; with kind
        // Project the stored class name is marked "(not found)"; any other kind shows the stored
        // name alone.
        const SlideChange change = slideChangeOf(record->transition);
        QByteArray text = "transition " + decodeText(record->transition->className).toUtf8();
        if (change.kind == SlideChange::Kind::Own)
            text = "transition " + QByteArray(change.effect->className()) + " (" +
                   valuesAsText(*change.effect).join(' ').toUtf8() + ")";
        else if (change.kind == SlideChange::Kind::Project)
            text += " (not found)";
        parts << text;
    }
    if (record->motion)
        parts << "motion " + motionToText(*record->motion);
    // Fields after the known ones are shown only as a byte count.
    if (!record->laterFields.isEmpty())
        parts << "later settings " + QByteArray::number(record->laterFields.size()) + " bytes";
    // Joined with ", "; a record with no parts gives an empty text.
    return parts.join(", ");
}

void addReadableSlideRecords(const Table& table, QJsonObject& json) {
    const int section = table.columnIndex("section");
    const int identifier = table.columnIndex("identifier");
    const int stream = table.columnIndex("d_stream");
    // A table lacking any of the three columns leaves the JSON unchanged.
    if (section < 0 || identifier < 0 || stream < 0)
        return;
    // An empty cell, or one that holds no bytes, reads as empty bytes.
    auto bytesAt = [](const Row& row, int column) {
        const Cell& cell = row.cells[size_t(column)];
        const QByteArray* bytes = cell ? std::get_if<QByteArray>(&*cell) : nullptr;
        return bytes ? *bytes : QByteArray();
    };
    QJsonArray rows = json.value("rows").toArray();
    // Counts every ordered row, not only slide rows, so rows[i] is the JSON row of the same table
    // row; `json` must be tableToJson's output for this table, unchanged.
    qsizetype i = 0;
    for (const Row* row : table.orderedRows()) {
        // The size check guards rows with fewer cells; only slide records outside the global
        // section are annotated.
        if (size_t(std::max({section, identifier, stream})) < row->cells.size() &&
            bytesAt(*row, identifier) == schema::Slide.id &&
            bytesAt(*row, section) != schema::kGlobal) {
            QJsonObject o = rows[i].toObject();
            o["readable"] =
                QString::fromUtf8("Slide = " + readableSlideRecord(bytesAt(*row, stream)));
            rows[i] = o;
        }
        ++i;
    }
    // toArray gave a copy, so the changed array is written back.
    json["rows"] = rows;
}

QByteArray slideRecordFromJson(const QJsonObject& slide, const QString& at) {
    // Builds messages such as "Malformed project JSON: rows[2].slide.seconds must be ...".
    auto bad = [&](const char* part, const char* form) {
        throw Error("Malformed project JSON: " + (at + "slide." + part).toStdString() +
                    " must be " + form);
    };
    SlideRecord record;
    if (slide.contains("seconds")) {
        // A non-number reads as -1 and is rejected, as are fractions and values above INT32_MAX;
        // 10 is taken, 7.5 is not.
        const double seconds = slide.value("seconds").toDouble(-1);
        if (seconds < 0 || seconds > INT32_MAX || seconds != double(int64_t(seconds)))
            bad("seconds", "a whole number of 0 or more");
        record.seconds = int32_t(seconds);
    }
    if (slide.contains("transition")) {
        const QByteArray name = slide.value("transition").toString().toUtf8();
        // The name must be 1 to 255 bytes of UTF-8; "None" is stored like any other class name.
        if (name.isEmpty() || name.size() > 255)
            bad("transition", "a class name or \"None\"");
        record.transition = StoredTransition{
            name, QByteArray::fromBase64(slide.value("stream").toString().toLatin1())};
    }
    if (slide.contains("motion")) {
        record.motion = motionFromText(slide.value("motion").toString().toUtf8());
        if (!record.motion)
            bad("motion", "eight numbers from 0 to 10000 and linear, smooth or hold");
    }
    // Parts not given stay unset in the encoded record.
    return encodeSlideRecord(record);
}

} // namespace velmix::cli
