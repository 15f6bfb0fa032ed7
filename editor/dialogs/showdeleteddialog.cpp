#include "editor/dialogs/showdeleteddialog.h"

#include "editor/dialogs/dialogplacement.h"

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
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    resize(420, 300);
    centreOnScreen(*this);
}

QStringList ShowDeletedDialog::lines() const {
    QStringList result;
    for (int i = 0; i < list_->count(); ++i)
        result.append(list_->item(i)->text());
    return result;
}

} // namespace velmix
