/*
 * Asks for a folder to add slides from, with an option to include sub-folders. OK stays disabled
 * until the typed text names an existing folder, rechecked on every edit. The browse button opens
 * a folder chooser that starts from the typed folder when it is valid, otherwise from the
 * remembered pictures folder, and it remembers what is chosen. The caller reads folder() and
 * includeSubFolders() after the dialog is accepted.
 */
#include "editor/dialogs/getdirdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

GetDirDialog::GetDirDialog(QWidget* parent, FolderMemory folders)
    : QDialog(parent), folders_(folders) {
    setObjectName(QStringLiteral("TfrmGetDir"));
    setWindowTitle(QStringLiteral("Add Slides From Directory"));
    auto* label = new QLabel(QStringLiteral("Directory"));
    folder_ = new QLineEdit;
    folder_->setObjectName(QStringLiteral("JvDirectoryEdit1"));
    folder_->setMinimumWidth(320);
    label->setBuddy(folder_);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setToolTip(QStringLiteral("Browse for a folder"));
    // Keeps the browse button from becoming the default when it has focus, so Enter stays on OK.
    browse->setAutoDefault(false);
    subFolders_ = new QCheckBox(QStringLiteral("Include Sub Directories"));
    subFolders_->setObjectName(QStringLiteral("chkSubDir"));

    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(subFolders_);
    layout->addWidget(buttons);

    connect(folder_, &QLineEdit::textChanged, this, &GetDirDialog::updateOk);
    connect(browse, &QPushButton::clicked, this, &GetDirDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs once so that OK starts disabled for the empty field.
    updateOk();
}

QString GetDirDialog::folder() const {
    return folder_->text();
}

// setText emits textChanged, so updateOk re-evaluates OK for the given folder.
void GetDirDialog::setFolder(const QString& folder) {
    folder_->setText(folder);
}

bool GetDirDialog::includeSubFolders() const {
    return subFolders_->isChecked();
}

void GetDirDialog::updateOk() {
    const QString text = folder_->text();
    // A path to a file, or to a folder that does not exist, leaves OK disabled.
    ok_->setEnabled(!text.isEmpty() && QFileInfo(text).isDir());
}

void GetDirDialog::browse() {
    const QString typed = folder_->text();
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir()
                              ? typed
                              : folders_.startFolder(FolderMemory::Kind::Pictures);
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Directory"), start);
    // An empty result means the chooser was cancelled; the field and the folder memory stay as
    // they were.
    if (chosen.isEmpty())
        return;
    folders_.remember(FolderMemory::Kind::Pictures, chosen);
    folder_->setText(chosen);
}

} // namespace velmix
