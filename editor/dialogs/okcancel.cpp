/*
 * Builds an OK/Cancel button box parented to the dialog, gives both buttons object names, and
 * connects accepted and rejected to the dialog's virtual accept() and reject(), so a subclass's
 * overrides run.
 */
#include "editor/dialogs/okcancel.h"

#include <QDialog>
#include <QPushButton>

namespace velmix {

QDialogButtonBox* makeOkCancelButtons(QDialog* dialog, const char* okName,
                                      Qt::Orientation orientation) {
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, orientation, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QLatin1String(okName));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace velmix
