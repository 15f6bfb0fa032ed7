#pragma once
#include <QDialogButtonBox>

class QDialog;

namespace velmix {

// The dialogs' closing buttons "OK" (named `okName`) and "Cancel" ("btnCancel"), wired to the
// dialog's accept() and reject().
QDialogButtonBox* makeOkCancelButtons(QDialog* dialog, const char* okName = "btnOK",
                                      Qt::Orientation orientation = Qt::Horizontal);

} // namespace velmix
