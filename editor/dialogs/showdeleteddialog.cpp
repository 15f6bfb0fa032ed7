/*
 * Builds the report: a wrapping label, a list of the given lines, and a hidden "Locate..." button
 * beside OK. setLocator shows the button only when a locator is given. Each press runs the locator
 * and strikes the names it returns from both the locatable list and the shown list, and the button
 * is disabled once nothing locatable is left. lines() reads back what the list still holds, so the
 * caller gets the report minus whatever was located.
 */
#include "editor/dialogs/showdeleteddialog.h"

#include "editor/dialogs/dialogplacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

ShowDeletedDialog::ShowDeletedDialog(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmShowDeleted"));
    setWindowTitle(QStringLiteral("Deleted Images"));
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The following images and/or music files cannot be "
                                           "found.  They have either been deleted or moved and so "
                                           "have been removed from the project."),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);
    column->addWidget(text);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->addItems(lines);
    column->addWidget(list_);
    locate_ = new QPushButton(QStringLiteral("Locate..."), this);
    locate_->setObjectName(QStringLiteral("btnLocate"));
    locate_->setToolTip(QStringLiteral("Look for the pictures in another folder"));
    // Not auto-default, so Enter goes to OK, the dialog's default button, rather than starting a
    // search.
    locate_->setAutoDefault(false);
    // Stays hidden unless setLocator supplies a callable locator.
    locate_->hide();
    connect(locate_, &QPushButton::clicked, this, &ShowDeletedDialog::locate);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(locate_);
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);
    resize(420, 300);
    centreOnScreen(*this);
}

void ShowDeletedDialog::setLocator(const QStringList& locatable, Locator locator) {
    locatable_ = locatable;
    locator_ = std::move(locator);
    // An empty std::function hides the button; an empty `locatable` leaves it shown but disabled.
    locate_->setVisible(bool(locator_));
    locate_->setEnabled(!locatable_.isEmpty());
}

void ShowDeletedDialog::locate() {
    if (!locator_)
        return;
    // Each returned name removes at most one entry from each list (removeOne, and the break at the
    // first equal item); a name that is not in the report changes nothing.
    for (const QString& found : locator_(this)) {
        locatable_.removeOne(found);
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->text() == found) {
                // takeItem only detaches the item from the list widget; the delete frees it.
                delete list_->takeItem(i);
                break;
            }
    }
    locate_->setEnabled(!locatable_.isEmpty());
}

QStringList ShowDeletedDialog::lines() const {
    QStringList result;
    for (int i = 0; i < list_->count(); ++i)
        result.append(list_->item(i)->text());
    return result;
}

} // namespace velmix
