/*
 * Adds the dialogs that the menu commands need on top of the store-level transition functions: a
 * message box for load errors, the modal transition editor, and a confirmation before clearing.
 * editProjectTransition and clearProjectTransition run a whole command. The choose and confirm
 * helpers are their first halves and write nothing.
 */
#include "transitions/ui/transitioncommands.h"

#include "document/transitionstorage.h"
#include "transitions/registry.h"
#include "transitions/transition.h"
#include "transitions/ui/transitioneditor.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace velmix {

namespace {

// A fixed title stands in when the application sets no display name.
QString boxTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velmix!") : name;
}

void showMessage(const QString& message, QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), message, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

std::unique_ptr<TransitionEffect> createTransition(const QByteArray& name, QWidget* parent) {
    QString message;
    // The overload taking an error string does the lookup; this one only shows its message when
    // the result is null.
    std::unique_ptr<TransitionEffect> effect = createTransition(name, &message);
    if (!effect)
        showMessage(message, parent);
    return effect;
}

std::unique_ptr<TransitionEffect> chooseProjectTransition(const ProjectStore& store,
                                                          QWidget* parent) {
    QString error;
    std::unique_ptr<TransitionEffect> effect = loadEditorTransition(store, &error);
    // A load error is shown but does not stop the command: the editor still opens on the fallback
    // effect that loadEditorTransition returned.
    if (!error.isEmpty())
        showMessage(error, parent);
    if (!TransitionEditor::edit(effect, parent))
        return nullptr;
    return effect;
}

bool confirmClearTransitions(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, boxTitle(), QStringLiteral("Ok to remove transitions?"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

bool editProjectTransition(ProjectStore& store, QWidget* parent) {
    // Only OK in the editor reaches the store; Cancel leaves both keys untouched.
    const std::unique_ptr<TransitionEffect> effect = chooseProjectTransition(store, parent);
    if (!effect)
        return false;
    storeProjectTransition(store, *effect);
    return true;
}

bool clearProjectTransition(ProjectStore& store, QWidget* parent) {
    if (!confirmClearTransitions(parent))
        return false;
    removeProjectTransition(store);
    return true;
}

} // namespace velmix
