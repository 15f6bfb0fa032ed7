#include "transitions/ui/transitioncommands.h"

#include "store/projectstore.h"
#include "store/schema.h"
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

QByteArray storedStream(const ProjectStore& store) {
    return schema::read(store, schema::kGlobal, schema::Transition);
}

} // namespace

std::unique_ptr<TransitionEffect> createTransition(const QByteArray& name, QWidget* parent) {
    QString message;
    std::unique_ptr<TransitionEffect> effect = createTransition(name, &message);
    if (!effect)
        showNotFound(message, parent);
    return effect;
}

bool editProjectTransition(ProjectStore& store, QWidget* parent) {
    const QByteArray name = store.readString(schema::kGlobal, schema::TransitionType.id,
                                             schema::kTransitionEditorDefault);
    std::unique_ptr<TransitionEffect> effect = createTransition(name, parent);
    const QByteArray stream = storedStream(store);
    if (effect && !stream.isEmpty())
        readTransitionStream(stream, *effect);
    if (!effect && !stream.isEmpty()) // an unknown name: what the stored settings describe
        effect = readTransitionStream(stream);
    if (!effect) // or else the editor's usual start
        effect = createTransition(QByteArray(schema::kTransitionEditorDefault));

    if (!TransitionEditor::edit(effect, parent))
        return false;
    schema::write(store, schema::kGlobal, schema::TransitionType, effect->className());
    QByteArray bytes = writeTransitionStream(*effect);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    store.writeStream(schema::kGlobal, schema::Transition.id, buffer);
    return true;
}

bool clearProjectTransition(ProjectStore& store, QWidget* parent) {
    QMessageBox box(QMessageBox::Question, boxTitle(), QStringLiteral("Ok to remove transitions?"),
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    if (box.exec() != QMessageBox::Ok)
        return false;
    store.deleteKey(schema::kGlobal, schema::Transition.id);
    store.deleteKey(schema::kGlobal, schema::TransitionType.id);
    return true;
}

bool hasProjectTransition(const ProjectStore& store) {
    return !schema::read(store, schema::kGlobal, schema::TransitionType).isEmpty();
}

std::unique_ptr<TransitionEffect> createPlayerTransition(const ProjectStore& store,
                                                         QWidget* parent) {
    QString notFound;
    std::unique_ptr<TransitionEffect> effect = projectTransition(store, &notFound);
    if (!notFound.isEmpty())
        showNotFound(notFound, parent);
    return effect;
}

} // namespace velmix
