/*
 * Edits a working motion, motion_, and the checkbox decides whether it is handed back: turning
 * motion off keeps the rectangles, so turning it on again restores them. showMotion pushes a whole
 * new motion to the picture, the preview and the easing combo. Drags come back from the picture
 * through motionEdited and reach only motion_ and the preview, since the picture already holds
 * them. Swap and presets replace the motion through showMotion, while the easing combo changes
 * only motion_.easing.
 */
#include "editor/dialogs/motiondialog.h"

#include "editor/dialogs/motiongeometry.h"
#include "editor/dialogs/motionpicture.h"
#include "editor/dialogs/motionpreview.h"
#include "editor/dialogs/okcancel.h"
#include "editor/widgets/radiogroup.h"

#include <iterator>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

namespace {

// In the order of motion::Preset, after the prompt.
const char* const kPresetNames[] = {"Zoom in to centre", "Zoom out from centre",
                                    "Pan left to right", "Pan right to left"};
// In the order of fx::Easing.
const char* const kEasingNames[] = {"Linear", "Smooth start and end", "Hold then move"};

} // namespace

MotionDialog::MotionDialog(const std::optional<fx::Motion>& motion, const QImage& picture,
                           double boxAspect, int durationMs, QWidget* parent)
    : QDialog(parent), motion_(motion.value_or(motion::presetMotion(motion::Preset::ZoomInToCentre,
                                                                    fx::Easing::Smooth))) {
    setObjectName(QStringLiteral("frmMotion"));
    setWindowTitle(QStringLiteral("Motion"));

    chkMotion_ = new QCheckBox(QStringLiteral("Pan and zoom over the picture"), this);
    chkMotion_->setObjectName(QStringLiteral("chkMotion"));
    chkMotion_->setChecked(motion.has_value());

    picture_ = new MotionPicture(this);
    picture_->setObjectName(QStringLiteral("pnlMotionPicture"));
    picture_->setPicture(picture);

    preview_ = new MotionPreview(this);
    preview_->setObjectName(QStringLiteral("pnlMotionPreview"));
    preview_->setPicture(picture);
    preview_->setBoxAspect(boxAspect);
    preview_->setDurationMs(durationMs);

    btnSwap_ = new QPushButton(QStringLiteral("Swap"), this);
    btnSwap_->setObjectName(QStringLiteral("btnSwap"));
    // Without auto-default, Swap never becomes the button that Enter presses when it has focus.
    btnSwap_->setAutoDefault(false);
    btnSwap_->setToolTip(QStringLiteral("Exchange the start and the end"));

    cboPreset_ = new QComboBox(this);
    cboPreset_->setObjectName(QStringLiteral("cboPreset"));
    // Row 0 is a prompt, so each preset sits at its enum value plus one; choosePreset undoes that
    // offset.
    cboPreset_->addItem(QStringLiteral("Choose a preset..."));
    for (const char* name : kPresetNames)
        cboPreset_->addItem(QString::fromLatin1(name));

    cboEasing_ = new QComboBox(this);
    cboEasing_->setObjectName(QStringLiteral("cboEasing"));
    // The handler below casts each row index straight to fx::Easing, so these rows must stay in
    // the enum's order.
    for (const char* name : kEasingNames)
        cboEasing_->addItem(QString::fromLatin1(name));

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Motion To"), true, this);
    auto* buttons = makeOkCancelButtons(this);

    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("Presets"), cboPreset_);
    settings->addRow(QStringLiteral("Easing"), cboEasing_);
    settings->addRow(btnSwap_);

    auto* side = new QVBoxLayout;
    auto* previewLabel = new QLabel(QStringLiteral("Preview"), this);
    side->addWidget(previewLabel);
    side->addWidget(preview_);
    side->addLayout(settings);
    side->addWidget(applyTo_);
    side->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(chkMotion_, 0, 0, 1, 2);
    layout->addWidget(picture_, 1, 0);
    layout->addLayout(side, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    // Signals are connected only after this point, so the earlier setChecked and this
    // setCurrentIndex fire no handler, and refresh must be called by hand.
    showMotion(motion_);
    refresh();

    connect(chkMotion_, &QCheckBox::toggled, this, &MotionDialog::refresh);
    // The picture has already applied the edit. Calling showMotion here would call setMotion on it
    // and so end the drag that is under way.
    connect(picture_, &MotionPicture::motionEdited, this, [this](const fx::Motion& edited) {
        motion_ = edited;
        preview_->setMotion(motion_);
    });
    connect(btnSwap_, &QPushButton::clicked, this, &MotionDialog::swap);
    connect(cboPreset_, qOverload<int>(&QComboBox::activated), this, &MotionDialog::choosePreset);
    connect(cboEasing_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        motion_.easing = fx::Easing(index);
        preview_->setMotion(motion_);
    });
    resize(820, 460);
}

// The rectangles stay in motion_ while the box is unchecked, but they are never returned then.
std::optional<fx::Motion> MotionDialog::motion() const {
    if (!chkMotion_->isChecked())
        return std::nullopt;
    return motion_;
}

ApplyScope MotionDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

void MotionDialog::showMotion(const fx::Motion& motion) {
    motion_ = motion;
    picture_->setMotion(motion_);
    preview_->setMotion(motion_);
    // setCurrentIndex emits no activated signal, so showing a motion does not loop back into the
    // easing handler.
    cboEasing_->setCurrentIndex(int(motion_.easing));
}

void MotionDialog::swap() {
    fx::Motion swapped = motion_;
    // Keeps the easing; only the two rectangles change places.
    std::swap(swapped.start, swapped.end);
    showMotion(swapped);
}

void MotionDialog::choosePreset(int index) {
    // Index 0 is the prompt, and any index past the list is ignored. Example: index 3 gives
    // Preset(2), PanLeftToRight, keeping the current easing.
    if (index < 1 || index > int(std::size(kPresetNames)))
        return;
    showMotion(motion::presetMotion(motion::Preset(index - 1), motion_.easing));
    chkMotion_->setChecked(true); // choosing a motion means wanting one
    // Returns to the prompt, so the combo names no preset that a later drag could make untrue.
    cboPreset_->setCurrentIndex(0);
}

void MotionDialog::refresh() {
    // Presets and the apply group stay enabled while motion is off, which is why choosing a preset
    // also turns it on.
    const bool on = chkMotion_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(picture_), static_cast<QWidget*>(btnSwap_),
                       static_cast<QWidget*>(cboEasing_), static_cast<QWidget*>(preview_)})
        w->setEnabled(on);
}

} // namespace velmix
