#pragma once
// The file dialogs of the project commands: `dlgOpenProject` and `dlgSaveProject` (filter
// "Velmix! Files (*.vlx)", default extension "vlx"), and `dlgSaveStandalone` for show programs.
// The save dialog is one object for the whole run: it starts from the name it last held unless
// the caller presets one.
#include <optional>
#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

namespace velmix {

class ProjectFileDialogs {
public:
    explicit ProjectFileDialogs(QWidget* parent);
    ~ProjectFileDialogs();

    // The chosen project to open (it exists), or nothing when cancelled.
    std::optional<QString> chooseProjectToOpen();
    // The chosen file to save to; `preset` (when not empty) is offered first. Asks before an
    // existing file is replaced; a name without an extension gets ".vlx".
    std::optional<QString> chooseProjectToSave(const QString& preset = QString());
    // The show program to write.
    std::optional<QString> chooseShowProgram();

private:
    QWidget* parent_;
    QPointer<QFileDialog> saveProject_;
};

} // namespace velmix
