/*
 * Edits one slide's timing: an optional own display time, which transition leads into the slide,
 * and the scope the result applies to. own_ starts as the slide's stored effect and is replaced
 * only when the transition editor returns one, so it is kept when the radio choice moves away and
 * back. refresh() brings the seconds box and the transition label in line with the check box, the
 * radio choice and own_. It runs once after the widgets are built, then after each toggle, click
 * or edit. timing() builds a fresh SlideTiming from the widgets.
 */
#include "editor/dialogs/slidetimingdialog.h"

#include "editor/dialogs/okcancel.h"
#include "editor/widgets/radiogroup.h"
#include "transitions/registry.h"
#include "transitions/transition.h"
#include "transitions/ui/transitioneditor.h"

#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmix {

namespace {

// The transition choices, in the order of SlideChange::Kind.
enum TransitionItem { ProjectItem, CutItem, OwnItem };
// The longest own time offered: an hour, as long as a video export shows a slide.
constexpr int kMaxSlideSeconds = 3600;

} // namespace

SlideTimingDialog::SlideTimingDialog(const ProjectDocument::SlideTiming& timing, int projectSeconds,
                                     QWidget* parent)
    : QDialog(parent), own_(timing.change.effect) {
    setObjectName(QStringLiteral("frmSlideTiming"));
    setWindowTitle(QStringLiteral("Slide Timing"));

    chkOwnTime_ = new QCheckBox(QStringLiteral("Own display time"), this);
    chkOwnTime_->setObjectName(QStringLiteral("chkOwnTime"));
    chkOwnTime_->setChecked(timing.seconds.has_value());
    spnSeconds_ = new QSpinBox(this);
    spnSeconds_->setObjectName(QStringLiteral("spnSeconds"));
    spnSeconds_->setRange(0, kMaxSlideSeconds);
    spnSeconds_->setSuffix(QStringLiteral(" s"));
    // At the minimum, 0, the box shows this text in place of "0 s".
    spnSeconds_->setSpecialValueText(QStringLiteral("Wait for the user"));
    // With no own time the box starts at the project's seconds, clamped into the box's range: -5
    // starts at 0, 7200 at 3600.
    spnSeconds_->setValue(timing.seconds.value_or(std::clamp(projectSeconds, 0, kMaxSlideSeconds)));
    spnSeconds_->setAccessibleName(QStringLiteral("Seconds"));
    // The project's time is shown as "N s", or as the waiting wording when it is 0 or below.
    auto* hint = new QLabel(QStringLiteral("Otherwise the slide shows for the project's time (%1).")
                                .arg(projectSeconds > 0 ? QStringLiteral("%1 s").arg(projectSeconds)
                                                        : QStringLiteral("waits for the user")),
                            this);
    hint->setWordWrap(true);

    transition_ = new RadioGroup(QStringLiteral("Transition Into This Slide"),
                                 {QStringLiteral("Project's Transition"),
                                  QStringLiteral("None (Cut)"), QStringLiteral("Own Transition")},
                                 1, this);
    transition_->setObjectName(QStringLiteral("rgTransition"));
    // The kind's number picks the button, so the button order must match SlideChange::Kind.
    transition_->setItemIndex(int(timing.change.kind));
    btnChooseTransition_ = new QPushButton(QStringLiteral("Choose..."), this);
    btnChooseTransition_->setObjectName(QStringLiteral("btnChooseTransition"));
    btnChooseTransition_->setAutoDefault(false);
    lblTransition_ = new QLabel(this);
    lblTransition_->setObjectName(QStringLiteral("lblTransition"));

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Timing To"), true, this);
    auto* buttons = makeOkCancelButtons(this);

    auto* time = new QGridLayout;
    time->addWidget(chkOwnTime_, 0, 0);
    time->addWidget(spnSeconds_, 0, 1);
    time->addWidget(hint, 1, 0, 1, 2);
    auto* own = new QGridLayout;
    own->addWidget(transition_, 0, 0, 1, 2);
    own->addWidget(btnChooseTransition_, 1, 0);
    own->addWidget(lblTransition_, 1, 1);
    own->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(time);
    left->addSpacing(8);
    left->addLayout(own);
    left->addStretch(1);
    auto* layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addWidget(applyTo_, 0, 1, Qt::AlignTop);
    layout->addWidget(buttons, 1, 0, 1, 2);

    // Called before the connections are made, so the starting state is set without going through
    // any signal.
    refresh();
    connect(chkOwnTime_, &QCheckBox::toggled, this, &SlideTimingDialog::refresh);
    connect(transition_, &RadioGroup::itemClicked, this, [this](int index) {
        // Choosing an own transition without one yet opens the editor at once.
        if (index == OwnItem && !own_)
            chooseTransition();
        refresh();
    });
    connect(btnChooseTransition_, &QPushButton::clicked, this,
            &SlideTimingDialog::chooseTransition);
}

ProjectDocument::SlideTiming SlideTimingDialog::timing() const {
    ProjectDocument::SlideTiming timing;
    // An unticked box leaves seconds empty, so the slide follows the project's time; a ticked 0 is
    // kept as the slide's own time.
    if (chkOwnTime_->isChecked())
        timing.seconds = spnSeconds_->value();
    const int item = transition_->itemIndex();
    // Any other outcome (the project item, or the own item while own_ is still empty) leaves
    // change as a default-built SlideTiming has it.
    if (item == CutItem) {
        timing.change.kind = SlideChange::Kind::Cut;
    } else if (item == OwnItem && own_) {
        timing.change.kind = SlideChange::Kind::Own;
        timing.change.effect = own_;
    }
    return timing;
}

ApplyScope SlideTimingDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

void SlideTimingDialog::chooseTransition() {
    // The editor works on a clone, so a cancelled edit leaves own_ untouched; with no own effect
    // yet it is handed a null pointer.
    std::unique_ptr<TransitionEffect> effect = own_ ? own_->clone() : nullptr;
    // Only a confirmed edit that yields an effect replaces own_ and selects the own item.
    if (TransitionEditor::edit(effect, this) && effect) {
        own_ = std::move(effect);
        transition_->setItemIndex(OwnItem);
    } else if (!own_) {
        transition_->setItemIndex(ProjectItem); // nothing chosen: no own transition
    }
    refresh();
}

void SlideTimingDialog::refresh() {
    spnSeconds_->setEnabled(chkOwnTime_->isChecked());
    // The text is the effect's display name and its length in milliseconds; it is empty while
    // there is no own effect.
    lblTransition_->setText(own_ ? QStringLiteral("%1, %2 ms")
                                       .arg(transitionDisplayName(own_->className()))
                                       .arg(own_->milliseconds())
                                 : QString());
    // Greyed unless the own item is chosen; the text stays, so a kept effect is still named.
    lblTransition_->setEnabled(transition_->itemIndex() == OwnItem);
}

} // namespace velmix
