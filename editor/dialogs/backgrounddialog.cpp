#include "editor/dialogs/backgrounddialog.h"

#include "editor/dialogs/backgroundpreview.h"
#include "editor/dialogs/colorcombobox.h"
#include "editor/dialogs/okcancel.h"
#include "editor/dialogs/picturefilter.h"
#include "editor/dialogs/radiogroup.h"
#include "render/picturedecoder.h"
#include "store/errors.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmix {

using render::BackgroundEffect;

namespace {

enum ImageOption { Tiled, Stretched };

bool isPictureEffect(BackgroundEffect effect) {
    return effect == BackgroundEffect::TileImage || effect == BackgroundEffect::StretchImage;
}

// The gradient "Gradient Background" stands for: the slide's own when it is drawn with one of
// the colour effects (a project may hold any of them), else the top-to-bottom gradient.
BackgroundEffect gradientOf(BackgroundEffect effect) {
    return isPictureEffect(effect) || effect == BackgroundEffect::Unknown ? BackgroundEffect::Up
                                                                          : effect;
}

} // namespace

BackgroundDialog::BackgroundDialog(const render::SlideBackground& background, QWidget* parent)
    : QDialog(parent), background_(background), gradient_(gradientOf(background.effect)) {
    setObjectName(QStringLiteral("frmBackground"));
    setWindowTitle(QStringLiteral("Edit Background"));

    pnlPreview_ = new BackgroundPreview(this);
    pnlPreview_->setObjectName(QStringLiteral("pnlPreview"));
    pnlPreview_->setFixedSize(284, 223);
    pnlPreview_->setBackground(background);

    rbGradient_ = new QRadioButton(QStringLiteral("Gradient Background"), this);
    rbGradient_->setObjectName(QStringLiteral("rbGradient"));
    lblStart_ = new QLabel(QStringLiteral("Start Color"), this);
    cboStart_ = new ColorComboBox(this);
    cboStart_->setObjectName(QStringLiteral("cboStart"));
    lblStart_->setBuddy(cboStart_);
    lblEnd_ = new QLabel(QStringLiteral("End Color"), this);
    cboEnd_ = new ColorComboBox(this);
    cboEnd_->setObjectName(QStringLiteral("cboEnd"));
    lblEnd_->setBuddy(cboEnd_);

    rbImage_ = new QRadioButton(QStringLiteral("Image Background"), this);
    rbImage_->setObjectName(QStringLiteral("rbImage"));
    btnChangeImage_ = new QPushButton(QStringLiteral("Change Image"), this);
    btnChangeImage_->setObjectName(QStringLiteral("btnChangeImage"));
    btnChangeImage_->setAutoDefault(false);
    imageOptions_ = new RadioGroup(QStringLiteral("Image Options"),
                                   {QStringLiteral("Tiled"), QStringLiteral("Stretched")}, 2, this);
    imageOptions_->setObjectName(QStringLiteral("rgImageOptions"));

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Background To"), true, this);

    auto* buttons = makeOkCancelButtons(this);

    auto* choices = new QGridLayout;
    choices->addWidget(rbGradient_, 0, 0, 1, 2);
    choices->addWidget(lblStart_, 1, 0);
    choices->addWidget(cboStart_, 1, 1);
    choices->addWidget(lblEnd_, 2, 0);
    choices->addWidget(cboEnd_, 2, 1);
    choices->setRowMinimumHeight(3, 12);
    choices->addWidget(rbImage_, 4, 0, 1, 2);
    choices->addWidget(btnChangeImage_, 5, 0, 1, 2, Qt::AlignLeft);
    choices->addWidget(imageOptions_, 6, 0, 1, 2);
    choices->setRowStretch(7, 1);
    choices->setColumnStretch(1, 1);
    choices->setColumnMinimumWidth(0, 24);

    auto* layout = new QGridLayout(this);
    layout->addWidget(pnlPreview_, 0, 0, Qt::AlignTop);
    layout->addLayout(choices, 0, 1);
    layout->addWidget(applyTo_, 0, 2, Qt::AlignTop);
    layout->addWidget(buttons, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // Shown as the preview holds it.
    cboStart_->setColor(background.colorStart);
    cboEnd_->setColor(background.colorEnd);
    (isPictureEffect(background.effect) ? rbImage_ : rbGradient_)->setChecked(true);
    imageOptions_->setItemIndex(background.effect == BackgroundEffect::StretchImage ? Stretched
                                                                                    : Tiled);
    refresh();

    connect(rbGradient_, &QRadioButton::clicked, this, &BackgroundDialog::refresh);
    connect(rbImage_, &QRadioButton::clicked, this, &BackgroundDialog::refresh);
    connect(imageOptions_, &RadioGroup::itemClicked, this, &BackgroundDialog::refresh);
    connect(cboStart_, &ColorComboBox::colorChosen, this,
            [this](int32_t c) { pnlPreview_->setColors(c, pnlPreview_->background().colorEnd); });
    connect(cboEnd_, &ColorComboBox::colorChosen, this,
            [this](int32_t c) { pnlPreview_->setColors(pnlPreview_->background().colorStart, c); });
    connect(btnChangeImage_, &QPushButton::clicked, this, &BackgroundDialog::changeImage);
    resize(653, 320);
}

ApplyScope BackgroundDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

void BackgroundDialog::refresh() {
    const bool gradient = rbGradient_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblStart_), static_cast<QWidget*>(cboStart_),
                       static_cast<QWidget*>(lblEnd_), static_cast<QWidget*>(cboEnd_)})
        w->setEnabled(gradient);
    const bool image = rbImage_->isChecked();
    btnChangeImage_->setEnabled(image);
    imageOptions_->setEnabled(image);
    if (!image)
        pnlPreview_->setEffect(gradient_);
    else
        pnlPreview_->setEffect(imageOptions_->itemIndex() == Stretched
                                   ? BackgroundEffect::StretchImage
                                   : BackgroundEffect::TileImage);
}

bool BackgroundDialog::loadPicture(const QString& fileName) {
    QImage picture;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    try {
        picture = render::decodePictureFile(fileName);
    } catch (const Error& e) {
        error = QString::fromUtf8(e.what());
    }
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), error);
        return false;
    }
    pnlPreview_->setPicture(picture);
    return true;
}

void BackgroundDialog::changeImage() {
    QFileDialog dialog(this, QStringLiteral("Background Image"), QString(), pictureFileFilter());
    dialog.setObjectName(QStringLiteral("dlgBackgroundImage"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList chosen = folders_.choose(dialog, FolderMemory::Kind::Pictures);
    if (!chosen.isEmpty())
        loadPicture(chosen.constFirst());
}

void BackgroundDialog::accept() {
    const render::SlideBackground& preview = pnlPreview_->background();
    background_.effect = preview.effect;
    background_.colorStart = preview.colorStart;
    background_.colorEnd = preview.colorEnd;
    if (isPictureEffect(preview.effect)) {
        background_.picture = preview.picture;
        background_.pictureError = preview.pictureError;
    }
    QDialog::accept();
}

} // namespace velmix
