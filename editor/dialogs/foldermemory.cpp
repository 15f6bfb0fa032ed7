/*
 * Chooses and keeps start folders for file dialogs. startFolder prefers the folder saved under the
 * kind's settings key while it still exists, then the user's standard folder, then the home
 * folder. remember stores a chosen folder, or a chosen file's folder, as an absolute path. choose
 * runs a dialog between the two.
 */
#include "editor/dialogs/foldermemory.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace velmix {

namespace {

QString settingsKey(FolderMemory::Kind kind) {
    return kind == FolderMemory::Kind::Music ? QStringLiteral("LastFolder/Music")
                                             : QStringLiteral("LastFolder/Pictures");
}

QString standardFolder(FolderMemory::Kind kind) {
    const auto location = kind == FolderMemory::Kind::Music ? QStandardPaths::MusicLocation
                                                            : QStandardPaths::PicturesLocation;
    const QString folder = QStandardPaths::writableLocation(location);
    // The Pictures folder is named in user-dirs.dirs but may not be made yet.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace

QString FolderMemory::startFolder(Kind kind) const {
    if (settings_) {
        const QString last = settings_->value(settingsKey(kind)).toString();
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
    }
    return standardFolder(kind);
}

void FolderMemory::remember(Kind kind, const QString& path) {
    if (!settings_ || path.isEmpty())
        return;
    const QFileInfo info(path);
    // For a file, absolutePath gives its containing folder, so choosing a/b.jpg keeps folder a.
    settings_->setValue(settingsKey(kind),
                        info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

QStringList FolderMemory::choose(QFileDialog& dialog, Kind kind) {
    dialog.setDirectory(startFolder(kind));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QStringList files = dialog.selectedFiles();
    // Only the first chosen file's folder is kept.
    remember(kind, files.constFirst());
    return files;
}

} // namespace velmix
