#include "transitions/ui/transitioncommands.h"

#include "store/schema.h"
#include "store/tdmslides.h"
#include "transitions/componentstream.h"
#include "transitions/projecttransition.h"
#include "transitions/registry.h"
#include "transitions/ui/transitioneditor.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QMessageBox>

namespace velmix {

namespace {

QString boxTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velmix!") : name;
}

void showNotFound(const QString& message, QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), message, QMessageBox::Ok, parent);
    box.exec();
}

QByteArray storedStream(const TdmSlides& store) {
    return schema::read(store, schema::kGlobal, schema::Transition);
}

} // namespace

std::unique_ptr<TTransitionEffect> CreateTransition(const QByteArray& name, QWidget* parent) {
    QString message;
    std::unique_ptr<TTransitionEffect> effect = CreateTransition(name, &message);
    if (!effect)
        showNotFound(message, parent);
    return effect;
}

bool mnuEditTransitionsClick(TdmSlides& store, QWidget* parent) {
    const QByteArray name = store.ReadString(schema::kGlobal, schema::TransitionType.id,
                                             schema::kTransitionEditorDefault);
    std::unique_ptr<TTransitionEffect> effect = CreateTransition(name, parent);
    const QByteArray stream = storedStream(store);
    if (effect && !stream.isEmpty())
        readTransitionStream(stream, *effect);
    if (!effect && !stream.isEmpty()) // an unknown name: what the stored settings describe
        effect = readTransitionStream(stream);
    if (!effect) // or else the editor's usual start
        effect = CreateTransition(QByteArray(schema::kTransitionEditorDefault));

    if (!TransitionEditor::Execute(effect, parent))
        return false;
    schema::write(store, schema::kGlobal, schema::TransitionType, effect->ClassName());
    QByteArray bytes = writeTransitionStream(*effect);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    store.WriteStream(schema::kGlobal, schema::Transition.id, buffer);
    return true;
}

bool mnuEditClearTransitionsClick(TdmSlides& store, QWidget* parent) {
    QMessageBox box(QMessageBox::Question, boxTitle(), QStringLiteral("Ok to remove transitions?"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    if (box.exec() != QMessageBox::Ok)
        return false;
    store.DeleteKey(schema::kGlobal, schema::Transition.id);
    store.DeleteKey(schema::kGlobal, schema::TransitionType.id);
    return true;
}

bool canClearTransitions(const TdmSlides& store) {
    return !schema::read(store, schema::kGlobal, schema::TransitionType).isEmpty();
}

std::unique_ptr<TTransitionEffect> createPlayerTransition(const TdmSlides& store, QWidget* parent) {
    QString notFound;
    std::unique_ptr<TTransitionEffect> effect = projectTransition(store, &notFound);
    if (!notFound.isEmpty())
        showNotFound(notFound, parent);
    return effect;
}

} // namespace velmix
