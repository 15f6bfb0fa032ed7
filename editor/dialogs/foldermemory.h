#pragma once
// Where the open dialogs start: the last folder the user chose pictures (or music) from, kept
// in the editor's settings ("LastFolder/Pictures", "LastFolder/Music"); before any choice, the
// user's own Pictures or Music folder, or the home folder. Never the program's folder, which is
// what a dialog without a start folder shows.
#include <QString>

class QFileDialog;
class QSettings;

namespace velmix {

class FolderMemory {
public:
    enum class Kind { Pictures, Music };

    // Without settings only the user's standard folders are offered and nothing is kept.
    explicit FolderMemory(QSettings* settings = nullptr) : settings_(settings) {}

    // The folder a dialog for `kind` starts in: the last one used while it still exists.
    QString startFolder(Kind kind) const;
    // Keeps the folder of a choice: `path` is a chosen folder or a chosen file.
    void remember(Kind kind, const QString& path);

    // Runs `dialog` from the start folder of `kind` and, when it is accepted, keeps the folder
    // it ended in. Returns the files chosen (empty on Cancel).
    QStringList choose(QFileDialog& dialog, Kind kind);

private:
    QSettings* settings_;
};

} // namespace velmix
