#pragma once
// What the editor's save dialogs share: a dialog for one new or existing file of one type, and
// the file chosen in it.
#include <optional>
#include <QString>

class QFileDialog;

namespace velmix {

// Makes `dialog` ask for a file to write: its control name, its file type `filter` (e.g.
// "MP4 Video (*.mp4)") and the extension a name without one gets.
void setUpSaveDialog(QFileDialog& dialog, const QString& objectName, const QString& filter,
                     const QString& suffix);

// Runs `dialog`; the file chosen, or nothing when it was cancelled.
std::optional<QString> chosenFile(QFileDialog& dialog);

} // namespace velmix
