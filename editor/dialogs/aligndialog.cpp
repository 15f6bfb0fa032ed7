/*
 * Builds the Align dialog from two single-column radio groups, one per axis, with OK and Cancel
 * stacked beside them. After the dialog closes, the caller reads the two choices back through
 * centerHorizontally and centerVertically.
 */
#include "editor/dialogs/aligndialog.h"

#include "editor/dialogs/okcancel.h"
#include "editor/widgets/radiogroup.h"

#include <QGridLayout>
#include <QPushButton>

namespace velmix {

AlignDialog::AlignDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAlignment"));
    setWindowTitle(QStringLiteral("Align"));
    horizontal_ = new RadioGroup(
        QStringLiteral("Horizontal"),
        {QStringLiteral("&No change"), QStringLiteral("Center in &window")}, 1, this);
    horizontal_->setObjectName(QStringLiteral("rgHorizontal"));
    // Item 0 is "No change", so a dialog confirmed untouched centres nothing.
    horizontal_->setItemIndex(0);
    vertical_ = new RadioGroup(QStringLiteral("Vertical"),
                               {QStringLiteral("No chan&ge"), QStringLiteral("Center &in &window")},
                               1, this);
    vertical_->setObjectName(QStringLiteral("rgVertical"));
    vertical_->setItemIndex(0);

    auto* buttons = makeOkCancelButtons(this, "btnOK", Qt::Vertical);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(horizontal_, 0, 0);
    layout->addWidget(vertical_, 0, 1);
    layout->addWidget(buttons, 0, 2);
    resize(302, 111);
}

bool AlignDialog::centerHorizontally() const {
    // Only item 1, "Center in window", counts. A group with no selection reads as no change.
    return horizontal_->itemIndex() == 1;
}

bool AlignDialog::centerVertically() const {
    return vertical_->itemIndex() == 1;
}

} // namespace velmix
