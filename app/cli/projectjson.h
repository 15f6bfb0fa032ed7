#pragma once
// The project image as JSON, for people who script their shows: every column, index and row with
// its status and values. Texts that are not valid UTF-8 become {"bytes": base64} so nothing is
// lost.
#include "store/table.h"

#include <QJsonObject>

namespace velmix::cli {

QJsonObject tableToJson(const Table& table, int32_t version);
// Throws velmix::Error on malformed JSON.
Table tableFromJson(const QJsonObject& json);

} // namespace velmix::cli
