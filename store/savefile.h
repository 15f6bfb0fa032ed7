#pragma once
// Opening a file that is written whole, replacing what it held.
#include <QSaveFile>

namespace velmix {

// Opens `file` for writing. Preferred: the bytes go to a temporary file beside the target,
// which commit() flushes and renames over it, so a failed save leaves the previous file whole.
// Where the folder lets no new file be made but the file itself may be written (a shared
// folder, a file handed over with write rights), the file is written in place instead; a save
// that then fails part way leaves it cut short. False when neither is possible.
bool openForSaving(QSaveFile& file);

} // namespace velmix
