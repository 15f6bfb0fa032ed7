/*
 * The dialog owns its own effect object, a clone of the one passed in, and the settings controls
 * edit it in place. Choosing another class in the combo replaces that object with a fresh one and
 * rebuilds the settings form. The preview holds only a raw pointer, so it is repointed before each
 * replacement and cleared before the effect is handed out. edit() runs the dialog and moves the
 * edited object back to the caller only on OK.
 */
#include "transitions/ui/transitioneditor.h"

#include "transitions/registry.h"
#include "transitions/transition.h"
#include "transitions/ui/transitionpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmix {

namespace {

// "tdLeft" -> "Left": the identifiers carry a short lower-case prefix.
QString displayIdentifier(const QByteArray& id) {
    // Skips the leading lower-case letters: "tdLeft" stops at i = 2 and gives "Left". An
    // identifier that is all lower case keeps its whole text instead of becoming empty.
    int i = 0;
    while (i < id.size() && QChar::fromLatin1(id[i]).isLower())
        ++i;
    return QString::fromUtf8(i < id.size() ? id.mid(i) : id);
}

} // namespace

TransitionEditor::TransitionEditor(const TransitionEffect* effect, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmTransitionEditor"));
    setWindowTitle(QStringLiteral("Transition editor"));
    setModal(true);
    // A clone keeps Cancel from touching the caller's object; a null effect or clone falls back to
    // the wipe.
    effect_ = effect ? effect->clone() : nullptr;
    if (!effect_)
        effect_ = createTransition(QByteArrayLiteral("TWipeTransition"));

    classCombo_ = new QComboBox(this);
    classCombo_->setObjectName(QStringLiteral("cboTransition"));
    for (const QByteArray& name : transitionClassNames())
        classCombo_->addItem(transitionDisplayName(name), name);
    // The starting index is set before currentIndexChanged is connected, so setup does not call
    // chooseClass. A class missing from the list gives index -1, which leaves no selection.
    classCombo_->setCurrentIndex(int(transitionClassNames().indexOf(effect_->className())));

    auto* settingsBox = new QGroupBox(QStringLiteral("Settings"), this);
    settingsBox->setObjectName(QStringLiteral("grpSettings"));
    auto* settingsOuter = new QVBoxLayout(settingsBox);
    settings_ = new QWidget(settingsBox);
    settingsOuter->addWidget(settings_);
    settingsOuter->addStretch(1);

    preview_ = new TransitionPreview(this);

    auto* left = new QVBoxLayout;
    auto* choice = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("&Transition:"), this);
    label->setBuddy(classCombo_);
    choice->addRow(label, classCombo_);
    left->addLayout(choice);
    left->addWidget(settingsBox, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(preview_, 1);

    auto* about = new QPushButton(QStringLiteral("About"), this);
    about->setObjectName(QStringLiteral("btnAbout"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(about);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(720, 380);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(about, &QPushButton::clicked, this, &TransitionEditor::showAbout);
    connect(classCombo_, &QComboBox::currentIndexChanged, this, &TransitionEditor::chooseClass);

    buildSettings();
    preview_->setEffect(effect_.get());
}

TransitionEditor::~TransitionEditor() = default;

std::unique_ptr<TransitionEffect> TransitionEditor::takeEffect() {
    // The preview keeps a raw pointer, so it is cleared before ownership leaves, and it no longer
    // draws through an object the caller may destroy.
    preview_->setEffect(nullptr);
    return std::move(effect_);
}

// Another class: its own default settings, keeping the duration the user had set.
void TransitionEditor::chooseClass(int index) {
    const QByteArray name = classCombo_->itemData(index).toByteArray();
    // Reselecting the current class keeps the user's settings; a name that gives no object leaves
    // everything as it was.
    if (!effect_ || name == effect_->className())
        return;
    std::unique_ptr<TransitionEffect> next = createTransitionClass(name);
    if (!next)
        return;
    // Only the duration carries over. For example, 2000 ms set on a wipe stays 2000 ms, while
    // every other setting starts from the new class's defaults.
    next->setMilliseconds(effect_->milliseconds());
    // The preview is repointed before effect_ is assigned, because the assignment destroys the old
    // object the preview still points at.
    preview_->setEffect(next.get());
    effect_ = std::move(next);
    buildSettings();
}

// One control per setting, named after it: spnName, cboName or chkName.
void TransitionEditor::buildSettings() {
    // Deleting the old layout and the direct child controls clears the previous class's form. Qt
    // installs a new layout on a widget only when it has none, so the old layout must go first.
    delete settings_->layout();
    qDeleteAll(settings_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* form = new QFormLayout(settings_);
    settingsLayout_ = form;
    const auto& props = effect_->properties();
    for (int i = 0; i < int(props.size()); ++i) {
        const PropertyInfo& p = props[size_t(i)];
        const QString name = QString::fromUtf8(p.name);
        switch (p.kind) {
        case PropertyKind::Integer: {
            auto* spin = new QSpinBox(settings_);
            spin->setObjectName(QStringLiteral("spn") + name);
            spin->setRange(p.minimum, p.maximum);
            // Each control starts from the effect's current value and writes back by index, so the
            // lambdas capture only i. setValue still clamps, though the spin box range already
            // matches.
            spin->setValue(effect_->value(i));
            // The duration alone steps by 100, since its unit is a millisecond.
            if (p.name == "Milliseconds")
                spin->setSingleStep(100);
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, i](int v) { effect_->setValue(i, v); });
            form->addRow(p.label + QLatin1Char(':'), spin);
            break;
        }
        case PropertyKind::Enumeration: {
            auto* combo = new QComboBox(settings_);
            combo->setObjectName(QStringLiteral("cbo") + name);
            for (const QByteArray& id : p.identifiers)
                combo->addItem(displayIdentifier(id), id);
            // An enumeration value is an index into identifiers, the same order the combo was
            // filled in, so the combo index is the value.
            combo->setCurrentIndex(effect_->value(i));
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, i](int v) { effect_->setValue(i, v); });
            form->addRow(p.label + QLatin1Char(':'), combo);
            break;
        }
        case PropertyKind::Boolean: {
            auto* check = new QCheckBox(p.label, settings_);
            check->setObjectName(QStringLiteral("chk") + name);
            check->setChecked(effect_->value(i) != 0);
            connect(check, &QCheckBox::toggled, this,
                    [this, i](bool on) { effect_->setValue(i, on ? 1 : 0); });
            // The check box carries its own label text, so its row label is empty.
            form->addRow(QString(), check);
            break;
        }
        }
    }
}

void TransitionEditor::showAbout() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("About"),
                    QStringLiteral("Transition effects\n\nTwenty ways to change from one slide to "
                                   "the next. Pick an effect, tune its settings and watch the "
                                   "preview; the effect is used at every change of slide."),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("dlgAbout"));
    box.exec();
}

// On Cancel the caller's pointer is untouched. On OK it is replaced, possibly by another class,
// which destroys the old object.
bool TransitionEditor::edit(std::unique_ptr<TransitionEffect>& effect, QWidget* parent) {
    TransitionEditor editor(effect.get(), parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    effect = editor.takeEffect();
    return true;
}

} // namespace velmix
