/*
 * Builds and runs the editor's project file dialogs. Each starts in startFolder() and returns the
 * chosen path, or nothing on cancel, through chosenFile. The project save dialog is created on
 * first use and kept in `saveProject_`, so later calls reopen it with its last folder and name;
 * the others are built afresh on each call. The show-program dialog also reads and writes the last
 * chosen program type in the optional QSettings.
 */
#include "editor/dialogs/projectfiledialogs.h"

#include "editor/dialogs/savefiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace velmix {

namespace {

const QString kProjectFilter = QStringLiteral("Velmix! Files (*.vlx)");
// The show program's file type chosen last: true for a Windows program.
const QString kWindowsProgramKey = QStringLiteral("dlgSaveStandalone/WindowsProgram");

} // namespace

ProjectFileDialogs::ProjectFileDialogs(QWidget* parent, QSettings* settings)
    : parent_(parent), settings_(settings) {
}

// `saveProject_` is parented to `parent_` and may already be gone; the QPointer then reads null,
// and deleting null does nothing.
ProjectFileDialogs::~ProjectFileDialogs() {
    delete saveProject_;
}

// For example, a current project "shows/trip.vlx" starts the dialogs in the absolute path of
// "shows"; without one, the documents folder is used only if it exists as a directory, else the
// home folder.
QString ProjectFileDialogs::startFolder() const {
    if (!currentProject_.isEmpty())
        return QFileInfo(currentProject_).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

std::optional<QString> ProjectFileDialogs::chooseProjectToOpen() {
    QFileDialog dialog(parent_, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("dlgOpenProject"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kProjectFilter);
    dialog.setDefaultSuffix(QStringLiteral("vlx"));
    dialog.setDirectory(startFolder());
    return chosenFile(dialog);
}

std::optional<QString> ProjectFileDialogs::chooseProjectToSave(const QString& preset) {
    if (!saveProject_) {
        saveProject_ = new QFileDialog(parent_, QStringLiteral("Save As"));
        setUpSaveDialog(*saveProject_, QStringLiteral("dlgSaveProject"), kProjectFilter,
                        QStringLiteral("vlx"));
        // The folder is set only on creation: later calls keep the folder the user last moved to,
        // even after setCurrentProject.
        saveProject_->setDirectory(startFolder());
    }
    // An empty preset keeps whatever name the dialog last held.
    if (!preset.isEmpty())
        saveProject_->selectFile(preset);
    return chosenFile(*saveProject_);
}

std::optional<QString> ProjectFileDialogs::chooseShowProgram(bool* windows) {
    QFileDialog dialog(parent_, QStringLiteral("Save As"));
    dialog.setObjectName(QStringLiteral("dlgSaveStandalone"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Linux programs carry no extension of their own; Windows programs end in .exe.
    const QString linuxFilter = QStringLiteral("Linux program (*)");
    const QString windowsFilter = QStringLiteral("Windows program (*.exe)");
    dialog.setNameFilters({linuxFilter, windowsFilter});
    // Without settings, the Linux filter is preselected.
    const bool windowsBefore = settings_ && settings_->value(kWindowsProgramKey, false).toBool();
    dialog.selectNameFilter(windowsBefore ? windowsFilter : linuxFilter);
    dialog.setDirectory(startFolder());
    std::optional<QString> chosen = chosenFile(dialog);
    if (!chosen)
        return chosen;
    // The kind comes from the selected filter, not from the name typed: "show.exe" saved under the
    // Linux filter is still a Linux program.
    const bool windowsProgram = dialog.selectedNameFilter() == windowsFilter;
    // Written once a type was chosen: an editor never used for this keeps its settings as they
    // were.
    if (settings_ && windowsProgram != windowsBefore)
        settings_->setValue(kWindowsProgramKey, windowsProgram);
    // For example, "show" under the Windows filter becomes "show.exe", while "SHOW.EXE" is kept as
    // typed.
    if (windowsProgram && !chosen->endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        *chosen += QStringLiteral(".exe");
    if (windows)
        *windows = windowsProgram;
    return chosen;
}

std::optional<QString> ProjectFileDialogs::chooseDiscImage() {
    QFileDialog dialog(parent_, QStringLiteral("Save As"));
    setUpSaveDialog(dialog, QStringLiteral("dlgSaveDiscImage"),
                    QStringLiteral("Disc Images (*.iso)"), QStringLiteral("iso"));
    dialog.setDirectory(startFolder());
    return chosenFile(dialog);
}

} // namespace velmix
