/*
 * Edits a slide background through the preview. Every control writes straight into
 * BackgroundPreview's own copy of the background. Only accept copies that copy's effect and
 * colours back into background_, along with the picture when a picture effect is chosen; the
 * caller reads background_. refresh sets the preview's effect from the gradient/image choice and
 * the tiled/stretched option, while the colour boxes and Change Image change colours and picture
 * on their own. The gradient to fall back to is fixed once at construction, so switching to the
 * image and back keeps the slide's own gradient direction.
 */
#include "editor/dialogs/backgrounddialog.h"

#include "editor/dialogs/backgroundpreview.h"
#include "editor/dialogs/okcancel.h"
#include "editor/dialogs/picturefilter.h"
#include "editor/widgets/colorcombobox.h"
#include "editor/widgets/radiogroup.h"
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

// Item indexes of the Image Options group; Tiled is item 0.
enum ImageOption { Tiled, Stretched };

bool isPictureEffect(BackgroundEffect effect) {
    return effect == BackgroundEffect::TileImage || effect == BackgroundEffect::StretchImage;
}

// The gradient "Gradient Background" stands for: the slide's own when it is drawn with one of
// the colour effects (a project may hold any of them), else the top-to-bottom gradient.
BackgroundEffect gradientOf(BackgroundEffect effect) {
    // A slide opened with StretchImage, TileImage or Unknown gets Up, so "Gradient Background"
    // draws top to bottom. A slide opened with any colour effect keeps that effect.
    return isPictureEffect(effect) || effect == BackgroundEffect::Unknown ? BackgroundEffect::Up
                                                                          : effect;
}

} // namespace

BackgroundDialog::BackgroundDialog(const render::SlideBackground& background, QWidget* parent)
    : QDialog(parent), background_(background), gradient_(gradientOf(background.effect)) {
    setObjectName(QStringLiteral("frmBackground"));
    setWindowTitle(QStringLiteral("Edit Background"));

    preview_ = new BackgroundPreview(this);
    preview_->setObjectName(QStringLiteral("pnlPreview"));
    preview_->setFixedSize(284, 223);
    // From here on, the preview's copy, not background_, is what the controls edit until OK is
    // pressed.
    preview_->setBackground(background);

    gradientChoice_ = new QRadioButton(QStringLiteral("Gradient Background"), this);
    gradientChoice_->setObjectName(QStringLiteral("rbGradient"));
    startTitle_ = new QLabel(QStringLiteral("Start Color"), this);
    startColor_ = new ColorComboBox(this);
    startColor_->setObjectName(QStringLiteral("cboStart"));
    startTitle_->setBuddy(startColor_);
    endTitle_ = new QLabel(QStringLiteral("End Color"), this);
    endColor_ = new ColorComboBox(this);
    endColor_->setObjectName(QStringLiteral("cboEnd"));
    endTitle_->setBuddy(endColor_);

    imageChoice_ = new QRadioButton(QStringLiteral("Image Background"), this);
    imageChoice_->setObjectName(QStringLiteral("rbImage"));
    changeImage_ = new QPushButton(QStringLiteral("Change Image"), this);
    changeImage_->setObjectName(QStringLiteral("btnChangeImage"));
    changeImage_->setAutoDefault(false);
    imageOptions_ = new RadioGroup(QStringLiteral("Image Options"),
                                   {QStringLiteral("Tiled"), QStringLiteral("Stretched")}, 2, this);
    imageOptions_->setObjectName(QStringLiteral("rgImageOptions"));

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Background To"), true, this);

    auto* buttons = makeOkCancelButtons(this);

    auto* choices = new QGridLayout;
    choices->addWidget(gradientChoice_, 0, 0, 1, 2);
    choices->addWidget(startTitle_, 1, 0);
    choices->addWidget(startColor_, 1, 1);
    choices->addWidget(endTitle_, 2, 0);
    choices->addWidget(endColor_, 2, 1);
    choices->setRowMinimumHeight(3, 12);
    choices->addWidget(imageChoice_, 4, 0, 1, 2);
    choices->addWidget(changeImage_, 5, 0, 1, 2, Qt::AlignLeft);
    choices->addWidget(imageOptions_, 6, 0, 1, 2);
    choices->setRowStretch(7, 1);
    choices->setColumnStretch(1, 1);
    choices->setColumnMinimumWidth(0, 24);

    auto* layout = new QGridLayout(this);
    layout->addWidget(preview_, 0, 0, Qt::AlignTop);
    layout->addLayout(choices, 0, 1);
    layout->addWidget(applyTo_, 0, 2, Qt::AlignTop);
    layout->addWidget(buttons, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // Shown as the preview holds it.
    startColor_->setColor(background.colorStart);
    endColor_->setColor(background.colorEnd);
    (isPictureEffect(background.effect) ? imageChoice_ : gradientChoice_)->setChecked(true);
    // Any effect other than StretchImage preselects Tiled, so a gradient slide switched to an
    // image starts tiled.
    imageOptions_->setItemIndex(background.effect == BackgroundEffect::StretchImage ? Stretched
                                                                                    : Tiled);
    // Sets the enabled states and the preview effect for the opening choice before any signal is
    // connected.
    refresh();

    connect(gradientChoice_, &QRadioButton::clicked, this, &BackgroundDialog::refresh);
    connect(imageChoice_, &QRadioButton::clicked, this, &BackgroundDialog::refresh);
    connect(imageOptions_, &RadioGroup::itemClicked, this, &BackgroundDialog::refresh);
    // Each colour box changes only its own end of the gradient and takes the other end from the
    // preview, so the two boxes never overwrite each other.
    connect(startColor_, &ColorComboBox::colorChosen, this,
            [this](int32_t c) { preview_->setColors(c, preview_->background().colorEnd); });
    connect(endColor_, &ColorComboBox::colorChosen, this,
            [this](int32_t c) { preview_->setColors(preview_->background().colorStart, c); });
    connect(changeImage_, &QPushButton::clicked, this, &BackgroundDialog::changeImage);
    resize(653, 320);
}

ApplyScope BackgroundDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

// Enables the colour controls only for the gradient choice and the image controls only for the
// image choice. It then sets the preview's effect: the remembered gradient, or Tile or Stretch
// from the options group.
void BackgroundDialog::refresh() {
    const bool gradient = gradientChoice_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(startTitle_), static_cast<QWidget*>(startColor_),
                       static_cast<QWidget*>(endTitle_), static_cast<QWidget*>(endColor_)})
        w->setEnabled(gradient);
    const bool image = imageChoice_->isChecked();
    changeImage_->setEnabled(image);
    imageOptions_->setEnabled(image);
    if (!image)
        preview_->setEffect(gradient_);
    else
        preview_->setEffect(imageOptions_->itemIndex() == Stretched ? BackgroundEffect::StretchImage
                                                                    : BackgroundEffect::TileImage);
}

bool BackgroundDialog::loadPicture(const QString& fileName) {
    QImage picture;
    QString error;
    // The wait cursor and the frozen painting last only through the decode. Both are undone before
    // any message box, so the box shows the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    // A decode failure reported as Error leaves the preview's picture untouched. Other exception
    // types pass through to the caller.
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
    // setPicture also clears the preview's pictureError, so a picture that failed earlier is no
    // longer shown as an error.
    preview_->setPicture(picture);
    return true;
}

void BackgroundDialog::changeImage() {
    QFileDialog dialog(this, QStringLiteral("Background Image"), QString(), pictureFileFilter());
    dialog.setObjectName(QStringLiteral("dlgBackgroundImage"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // folders_ chooses the starting folder and records where the user went. An empty list means
    // the dialog was cancelled.
    const QStringList chosen = folders_.choose(dialog, FolderMemory::Kind::Pictures);
    if (!chosen.isEmpty())
        loadPicture(chosen.constFirst());
}

void BackgroundDialog::accept() {
    const render::SlideBackground& preview = preview_->background();
    background_.effect = preview.effect;
    background_.colorStart = preview.colorStart;
    background_.colorEnd = preview.colorEnd;
    // A gradient keeps background_'s opening picture and error, so a picture chosen and then
    // abandoned for the gradient is not saved.
    if (isPictureEffect(preview.effect)) {
        background_.picture = preview.picture;
        background_.pictureError = preview.pictureError;
    }
    QDialog::accept();
}

} // namespace velmix
