/*
 * Reads and writes the project's transition in the store's Global section: the class name under
 * one key and the settings stream under another. storedTransition is the common reader. It creates
 * the named class and reads the stream into it, or, when the name is no class, lets the stream
 * decide the class. The editor and player loaders differ only in what they fall back on when
 * nothing usable is stored. Storing and removing both touch both keys.
 */
#include "transitions/transitionstorage.h"

#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <QBuffer>

namespace velmix {

namespace {

// Empty when no stream is stored; storedTransition then keeps the new object's own settings.
QByteArray storedStream(const ProjectStore& store) {
    return schema::read(store, schema::kGlobal, schema::Transition);
}

// The stored class with the stored settings read into it; for an unknown name, what the stored
// stream describes (null when it describes nothing).
std::unique_ptr<TransitionEffect> storedEffect(const ProjectStore& store, const QByteArray& name,
                                               QString* error) {
    return storedTransition(name, storedStream(store), error);
}

} // namespace

std::unique_ptr<TransitionEffect> storedTransition(const QByteArray& name, const QByteArray& stream,
                                                   QString* error) {
    // For a name that is no class this is null, with "<name>: not found" in `error`.
    std::unique_ptr<TransitionEffect> effect = createTransition(name, error);
    // No stream: the class as createTransition makes it (1500 ms), or null for an unknown name.
    if (stream.isEmpty())
        return effect;
    // A known class reads the stream into itself; otherwise the class named inside the stream
    // builds the object, which may still be null.
    if (effect)
        readTransitionStream(stream, *effect);
    else
        effect = readTransitionStream(stream);
    return effect;
}

bool hasProjectTransition(const ProjectStore& store) {
    return !schema::read(store, schema::kGlobal, schema::TransitionType).isEmpty();
}

// With no stored name the lookup falls back to the editor's default class.
std::unique_ptr<TransitionEffect> loadEditorTransition(const ProjectStore& store, QString* error) {
    const QByteArray name = store.readString(schema::kGlobal, schema::TransitionType.id,
                                             schema::kTransitionEditorDefault);
    std::unique_ptr<TransitionEffect> effect = storedEffect(store, name, error);
    // Reached only when neither the name nor the stream gives a class; this call passes no error,
    // so the first message is kept.
    if (!effect) // the editor's usual start
        effect = createTransition(QByteArray(schema::kTransitionEditorDefault));
    return effect;
}

std::unique_ptr<TransitionEffect> loadPlayerTransition(const ProjectStore& store, QString* error) {
    const QByteArray name = schema::read(store, schema::kGlobal, schema::TransitionType);
    if (name.isEmpty()) {
        std::unique_ptr<TransitionEffect> wipe =
            createTransitionClass(schema::kTransitionEditorDefault);
        wipe->setMilliseconds(1);
        return wipe;
    }
    // No fallback here, unlike the editor: a null result means the show runs without a transition.
    return storedEffect(store, name, error);
}

void storeProjectTransition(ProjectStore& store, const TransitionEffect& effect) {
    schema::write(store, schema::kGlobal, schema::TransitionType, effect.className());
    // The settings go through a read-only QBuffer because writeStream takes a device to read from.
    QByteArray bytes = writeTransitionStream(effect);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    store.writeStream(schema::kGlobal, schema::Transition.id, buffer);
}

void removeProjectTransition(ProjectStore& store) {
    store.deleteKey(schema::kGlobal, schema::Transition.id);
    store.deleteKey(schema::kGlobal, schema::TransitionType.id);
}

} // namespace velmix
