/*
 * Adds a size list and a lossless check box to a QFileDialog drawn by Qt, both preset from the
 * settings. accept() reads them into export settings and writes them back. The object holds a
 * reference to the settings and pointers to widgets the dialog owns, so it must not be used after
 * either of them is gone.
 */
#include "editor/dialogs/webshowoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>

namespace velmix {

namespace {

const QString kSizeKey = QStringLiteral("WebShow/Size");
const QString kLosslessKey = QStringLiteral("WebShow/Lossless");

} // namespace

QList<QSize> WebShowOptions::sizes() {
    return {QSize(1920, 1080), QSize(1280, 720), QSize(2560, 1440), QSize(3840, 2160)};
}

WebShowOptions::WebShowOptions(QFileDialog& dialog, QSettings& settings) : settings_(settings) {
    // The platform's own chooser has no room for more controls.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    size_ = new QComboBox(&dialog);
    size_->setObjectName(QStringLiteral("cmbWebShowSize"));
    for (const QSize size : sizes())
        size_->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), size);
    const int kept = size_->findData(settings_.value(kSizeKey).toSize());
    // A stored size that is not offered, or no stored size, selects the first item, 1920 x 1080.
    size_->setCurrentIndex(kept < 0 ? 0 : kept);
    lossless_ =
        new QCheckBox(QStringLiteral("Exact pixels (lossless pictures, larger files)"), &dialog);
    lossless_->setObjectName(QStringLiteral("chkWebShowLossless"));
    lossless_->setChecked(settings_.value(kLosslessKey, false).toBool());
    auto* label = new QLabel(QStringLiteral("Full-screen show size:"), &dialog);
    label->setBuddy(size_);

    // Below the chooser's own rows: its layout is a grid of a label column and a field column.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(size_, row, 1);
        grid->addWidget(lossless_, row + 1, 1);
    }
}

web::WebExportSettings WebShowOptions::accept() {
    web::WebExportSettings chosen;
    chosen.size = size_->currentData().toSize();
    chosen.lossless = lossless_->isChecked();
    // The settings are written only here, so a dialog that is never accepted leaves the stored
    // choices as they were.
    settings_.setValue(kSizeKey, chosen.size);
    settings_.setValue(kLosslessKey, chosen.lossless);
    return chosen;
}

} // namespace velmix
