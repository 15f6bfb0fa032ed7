#pragma once
#include <optional>
#include <QString>

namespace velmix::update {

// Compares two versions as dot-separated whole numbers from the left ("1.10" is newer than
// "1.9"; "1.0" equals "1"). Numbers of any length compare correctly, without overflow.
// Returns below 0, 0 or above 0 like strcmp; nothing when either is not such a version
// (empty, a part that is not all digits, blanks inside).
std::optional<int> compareVersions(const QString& a, const QString& b);

} // namespace velmix::update
