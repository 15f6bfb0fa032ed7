#pragma once
// The file dialogs of the project commands: `dlgOpenProject` and `dlgSaveProject` (filter
// "Velmix! Files (*.vlx)", default extension "vlx"), and `dlgSaveStandalone` for show programs.
// The save dialog is one object for the whole run: it starts from the name it last held unless
// the caller presets one.
#include "editor/dialogs/foldermemory.h"

#include <optional>
#include <QPointer>
#include <QString>

class QFileDialog;
class QSettings;
class QWidget;

namespace velmix {

class ProjectFileDialogs {
public:
    // `settings` (may be null) keeps the show program's file type between runs.
    explicit ProjectFileDialogs(QWidget* parent, QSettings* settings = nullptr);
    ~ProjectFileDialogs();

    // Where the dialogs start the first time: the open project's folder, else the user's
    // documents (the program's own folder is the current directory, which is no place to look).
    void setCurrentProject(const QString& fileName) { currentProject_ = fileName; }

    // The chosen project to open (it exists), or nothing when cancelled.
    std::optional<QString> chooseProjectToOpen();
    // The chosen file to save to; `preset` (when not empty) is offered first. Asks before an
    // existing file is replaced; a name without an extension gets ".vlx".
    std::optional<QString> chooseProjectToSave(const QString& preset = QString());
    // The show program to write; `windows` tells which kind the dialog's file type chose (a
    // Linux program, or a Windows program *.exe). The choice is offered first the next time,
    // also after a restart.
    std::optional<QString> chooseShowProgram(bool* windows = nullptr);
    // The disc image to write; a name without an extension gets ".iso".
    std::optional<QString> chooseDiscImage();
    // Where the pictures' folder dialogs start and what they keep (the same settings).
    FolderMemory folders() const { return FolderMemory(settings_); }

private:
    QString startFolder() const;

    QWidget* parent_;
    QSettings* settings_;
    QString currentProject_;
    QPointer<QFileDialog> saveProject_;
};

} // namespace velmix
