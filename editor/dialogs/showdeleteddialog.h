#pragma once
// "Deleted Images": the report of the pictures and music files a project named that are gone.
// With a locator, "Locate..." looks for the pictures in another folder; the lines it finds leave
// the report.
#include <functional>
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace velmix {

class ShowDeletedDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShowDeletedDialog(const QStringList& lines, QWidget* parent = nullptr);
    QStringList lines() const;

    // Asks for a folder (over `dialog`) and brings back what it can; returns the report's lines
    // found.
    using Locator = std::function<QStringList(QWidget* dialog)>;
    // Shows "Locate..." ("btnLocate"), enabled while `locatable` lines are left in the report.
    void setLocator(const QStringList& locatable, Locator locator);

private:
    void locate();

    QListWidget* list_;
    QPushButton* locate_;
    QStringList locatable_;
    Locator locator_;
};

} // namespace velmix
