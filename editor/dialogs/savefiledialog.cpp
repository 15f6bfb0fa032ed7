/*
 * Configures a file dialog to save one file of one type, and runs a file dialog modally, reducing
 * its result to an optional path.
 */
#include "editor/dialogs/savefiledialog.h"

#include <QFileDialog>

namespace velmix {

void setUpSaveDialog(QFileDialog& dialog, const QString& objectName, const QString& filter,
                     const QString& suffix) {
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
}

std::optional<QString> chosenFile(QFileDialog& dialog) {
    // An accepted dialog with no selected file also counts as cancelled; with several selected,
    // only the first is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace velmix
