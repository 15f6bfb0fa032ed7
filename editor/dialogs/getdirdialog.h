#pragma once
// "Add Slides From Directory": a folder with a browse button and "Include Sub Directories". "OK"
// is enabled exactly while the text names an existing folder.
#include "editor/dialogs/foldermemory.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velmix {

class GetDirDialog : public QDialog {
    Q_OBJECT
public:
    // "..." starts in the folder typed, else in the last one chosen (`folders`).
    explicit GetDirDialog(QWidget* parent = nullptr, FolderMemory folders = FolderMemory());

    QString folder() const;
    void setFolder(const QString& folder);
    bool includeSubFolders() const;

private:
    void updateOk();
    void browse();

    QLineEdit* folder_;
    QCheckBox* subFolders_;
    QPushButton* ok_;
    FolderMemory folders_;
};

} // namespace velmix
