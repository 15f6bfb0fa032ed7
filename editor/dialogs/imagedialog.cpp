/*
 * Builds the "Edit Image" dialog around copies of a picture box and a placement, which accept()
 * overwrites only once every needed number has converted, so Cancel or a bad entry leaves both as
 * they were opened. Two radio buttons choose between the four bound fields and the two margin
 * fields, and updateEnabled enables just the group that matches, once at construction and again on
 * each toggle. scope() reads the apply group and does not depend on OK.
 */
#include "editor/dialogs/imagedialog.h"

#include "editor/dialogs/okcancel.h"
#include "editor/widgets/numberedit.h"
#include "editor/widgets/radiogroup.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmix {

namespace {

// Both helpers create a child of `parent` that already holds its starting value and object name,
// so the constructor needs one line per control.
NumberEdit* numberField(const QString& caption, const char* name, int value, QWidget* parent) {
    auto* edit = new NumberEdit(caption, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setNumber(value);
    return edit;
}

QCheckBox* checkBox(const QString& caption, const char* name, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

} // namespace

ImageDialog::ImageDialog(const render::PictureBox& box, const PicturePositioning& positioning,
                         QWidget* parent)
    : QDialog(parent), box_(box), positioning_(positioning) {
    setObjectName(QStringLiteral("frmEditImage"));
    setWindowTitle(QStringLiteral("Edit Image"));

    auto* options = new QGroupBox(QStringLiteral("Display Options"), this);
    centered_ = checkBox(QStringLiteral("Centered"), "chkCentered", box.center, options);
    proportional_ =
        checkBox(QStringLiteral("Proportional"), "chkProportional", box.proportional, options);
    stretched_ = checkBox(QStringLiteral("Stretched"), "chkStretched", box.stretch, options);
    auto* optionsBox = new QVBoxLayout(options);
    optionsBox->addWidget(centered_);
    optionsBox->addWidget(proportional_);
    optionsBox->addWidget(stretched_);
    optionsBox->addStretch();

    auto* position = new QGroupBox(QStringLiteral("Position and Size"), this);
    absolute_ = new QRadioButton(QStringLiteral("Absolute Positioning and Sizing"), position);
    absolute_->setObjectName(QStringLiteral("rbAbsolute"));
    relative_ = new QRadioButton(QStringLiteral("Relative Positiong and Sizing"), position);
    relative_->setObjectName(QStringLiteral("rbRelative"));
    // The slide is laid out by margins exactly at 1 and by its bounds otherwise.
    (positioning.type == schema::kPositionByMargins ? relative_ : absolute_)->setChecked(true);
    left_ = numberField(QStringLiteral("Left"), "leLeft", box.bounds.left(), position);
    top_ = numberField(QStringLiteral("Top"), "leTop", box.bounds.top(), position);
    width_ = numberField(QStringLiteral("Width"), "leWidth", box.bounds.width(), position);
    height_ = numberField(QStringLiteral("Height"), "leHeight", box.bounds.height(), position);
    topMargin_ = numberField(QStringLiteral("Top & Bottom Margin"), "leTopMargin",
                             positioning.topMargin, position);
    leftMargin_ = numberField(QStringLiteral("Left & Right Margin"), "leLeftMargin",
                              positioning.leftMargin, position);
    // Four columns of equal stretch: the bound fields take one column each in row 1, the two
    // margin fields two columns each in row 4, and each radio button spans all four columns above
    // its fields.
    auto* grid = new QGridLayout(position);
    grid->addWidget(absolute_, 0, 0, 1, 4);
    addLabelledField(grid, 1, 0, left_);
    addLabelledField(grid, 1, 1, top_);
    addLabelledField(grid, 1, 2, width_);
    addLabelledField(grid, 1, 3, height_);
    grid->addWidget(relative_, 3, 0, 1, 4);
    addLabelledField(grid, 4, 0, topMargin_, 2);
    addLabelledField(grid, 4, 2, leftMargin_, 2);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    // Both radio buttons share the group box as parent and are auto-exclusive, so checking either
    // one toggles absolute_; this one connection covers both directions.
    connect(absolute_, &QRadioButton::toggled, this, &ImageDialog::updateEnabled);

    applyTo_ = makeApplyScopeGroup(QStringLiteral("Apply Image To"), false, this);

    auto* buttons = makeOkCancelButtons(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(options, 0, 0);
    layout->addWidget(position, 0, 1);
    layout->addWidget(applyTo_, 1, 0, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    // The connection fires only on a change, so the starting enabled state has to be set here by
    // hand.
    updateEnabled();
    resize(480, 311);
}

ApplyScope ImageDialog::scope() const {
    return applyScopeOf(*applyTo_);
}

void ImageDialog::updateEnabled() {
    // The two buttons are read separately; with exactly one of them checked, the two field groups
    // are never enabled together.
    const bool absolute = absolute_->isChecked();
    for (NumberEdit* e : {left_, top_, width_, height_})
        e->setEnabled(absolute);
    const bool relative = relative_->isChecked();
    topMargin_->setEnabled(relative);
    leftMargin_->setEnabled(relative);
}

void ImageDialog::accept() {
    // Every field that counts is converted before anything changes; the bounds are ignored when
    // the picture is placed by margins.
    const bool absolute = absolute_->isChecked();
    // Bound fields are read only in absolute mode; a failed read returns early, leaving the dialog
    // open and box_ and positioning_ untouched.
    std::optional<QList<int>> bounds;
    if (absolute && !(bounds = readNumbers(this, {left_, top_, width_, height_})))
        return;
    // The margins are read and stored in both modes, so they survive a switch to absolute
    // placement.
    const auto margins = readNumbers(this, {topMargin_, leftMargin_});
    if (!margins)
        return;
    // Example: Left 10, Top 20, Width 300, Height 200 gives QRect(10, 20, 300, 200), whose right
    // edge is 309.
    if (absolute)
        box_.bounds = QRect((*bounds)[0], (*bounds)[1], (*bounds)[2], (*bounds)[3]);
    positioning_.type = absolute ? schema::kPositionAbsolute : schema::kPositionByMargins;
    positioning_.topMargin = (*margins)[0];
    positioning_.leftMargin = (*margins)[1];
    box_.center = centered_->isChecked();
    box_.proportional = proportional_->isChecked();
    box_.stretch = stretched_->isChecked();
    // The dialog closes as Accepted only after every member has been written.
    QDialog::accept();
}

} // namespace velmix
