// set-transition: stores a project's transition as the transition editor's OK does.
#include "clicommand.h"

#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

namespace velmix::cli {
namespace {

constexpr char kUsage[] = "set-transition PROJECT.vlx CLASS [NAME=VALUE ...]";

int run(const Arguments& args) {
    std::unique_ptr<ProjectStore> store = ProjectStore::fromFile(args.positional()[0]);
    QString error;
    std::unique_ptr<TransitionEffect> effect =
        createTransition(args.positional()[1].toUtf8(), &error);
    if (!effect)
        fail(error);
    // The same class again starts from its stored settings, so settings can be changed one at
    // a time; another class starts from its defaults, as in the editor.
    const QByteArray stored = schema::read(*store, schema::kGlobal, schema::Transition);
    if (schema::read(*store, schema::kGlobal, schema::TransitionType) == effect->className() &&
        !stored.isEmpty())
        readTransitionStream(stored, *effect);
    if (!setValuesFromText(*effect, args.positional().mid(2), &error))
        fail(error);

    schema::write(*store, schema::kGlobal, schema::TransitionType, effect->className());
    schema::write(*store, schema::kGlobal, schema::Transition, writeTransitionStream(*effect));
    store->saveToFile();

    out(QByteArray(effect->className()) + ' ' + valuesAsText(*effect).join(' ').toUtf8() + '\n');
    return 0;
}

Registration reg{{"set-transition",
                  kUsage,
                  "stores the project's transition effect and its settings",
                  false,
                  {},
                  2,
                  -1,
                  run}};

} // namespace
} // namespace velmix::cli
