/*
 * Shows one check box started from the caller's value; the caller reads captionNewSlides() after
 * exec. editPreferences wraps the whole round trip for the Edit menu and writes the result back
 * into EditorSettings only when the dialog is accepted.
 */
#include "editor/dialogs/preferencesdialog.h"

#include "editor/dialogs/okcancel.h"
#include "editor/frame/editorsettings.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace velmix {

PreferencesDialog::PreferencesDialog(bool captionNewSlides, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    chkCaptionNewSlides_ =
        new QCheckBox(QStringLiteral("Caption new slides with their file name"), this);
    chkCaptionNewSlides_->setObjectName(QStringLiteral("chkCaptionNewSlides"));
    chkCaptionNewSlides_->setChecked(captionNewSlides);
    auto* column = new QVBoxLayout(this);
    column->addWidget(chkCaptionNewSlides_);
    column->addStretch();
    column->addWidget(makeOkCancelButtons(this));
}

bool PreferencesDialog::captionNewSlides() const {
    return chkCaptionNewSlides_->isChecked();
}

// Cancel or closing the window leaves the settings untouched, even if the box was toggled.
void editPreferences(QWidget* parent, EditorSettings& settings) {
    PreferencesDialog dialog(settings.captionNewSlides(), parent);
    if (dialog.exec() == QDialog::Accepted)
        settings.setCaptionNewSlides(dialog.captionNewSlides());
}

} // namespace velmix
