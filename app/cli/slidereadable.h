#pragma once
// A slide's "Slide" record as people read it, for `dump`, and the short row form `pack` takes
// for writing one by hand.
#include "store/table.h"

#include <QJsonObject>

namespace velmix::cli {

// E.g. "seconds 10, transition TPageTransition (Milliseconds=1500 ...), motion 0 0 10000 10000
// 1500 1500 7000 7000 smooth"; "(unreadable)" for bytes that are no record.
QByteArray readableSlideRecord(const QByteArray& bytes);

// Adds "readable": "Slide = ..." to each row of `json` (tableToJson's form of `table`) that holds
// a slide's record.
void addReadableSlideRecords(const Table& table, QJsonObject& json);

// The record written by {"slide": {"seconds": N, "transition": CLASS or "None", "stream": base64
// settings, "motion": "0 0 10000 10000 ... smooth"}}, each part optional. Throws velmix::Error
// for a part not in its form.
QByteArray slideRecordFromJson(const QJsonObject& slide, const QString& at);

} // namespace velmix::cli
