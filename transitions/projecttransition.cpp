/*
 * Turns the project's global transition entries into a live effect: the stored class name picks
 * the class, then the stored settings stream, when there is one, is read into it.
 */
#include "transitions/projecttransition.h"

#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"

namespace velmix {

std::unique_ptr<TransitionEffect> projectTransition(const ProjectStore& store, QString* notFound) {
    if (notFound)
        notFound->clear();
    const QByteArray name = schema::read(store, schema::kGlobal, schema::TransitionType);
    if (name.isEmpty()) {
        // No transition of the project's own: a wipe so short that the change is a cut.
        std::unique_ptr<TransitionEffect> wipe =
            createTransitionClass(schema::kTransitionEditorDefault);
        wipe->setMilliseconds(1);
        return wipe;
    }
    std::unique_ptr<TransitionEffect> effect = createTransition(name, notFound);
    const QByteArray stream = schema::read(store, schema::kGlobal, schema::Transition);
    if (stream.isEmpty())
        return effect;
    // An unknown name left the effect null with notFound set, so a class named inside the stream
    // is the only remaining way to get an effect.
    if (effect)
        readTransitionStream(stream, *effect);
    else
        effect = readTransitionStream(stream);
    return effect;
}

} // namespace velmix
