#pragma once
// "Deleted Images": the report of the pictures and music files a project named that are gone.
#include <QDialog>
#include <QStringList>

class QListWidget;

namespace velmix {

class ShowDeletedDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShowDeletedDialog(const QStringList& lines, QWidget* parent = nullptr);
    QStringList lines() const;

private:
    QListWidget* list_;
};

} // namespace velmix
