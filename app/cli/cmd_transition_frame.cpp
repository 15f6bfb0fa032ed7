// transition-frame: one frame of a transition between two pictures.
#include "clicommand.h"

#include "render/picturedecoder.h"
#include "store/errors.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "transition-frame CLASS --from A.png --to B.png --at 0.5 -o F.png [NAME=VALUE ...]";

int run(const Arguments& args) {
    args.require({"from", "to", "at", "o"});
    const QString className = args.positional()[0];
    // Everything after CLASS is a NAME=VALUE setting.
    const QStringList settings = args.positional().mid(1);
    const QString from = args.value(QStringLiteral("from"));
    const QString to = args.value(QStringLiteral("to"));
    const QString output = args.value(QStringLiteral("o"));
    // The progress is read as a number from 0 to 1.
    const double at = args.doubleValue(QStringLiteral("at"), 0.0, 1.0, 0.0);

    QString error;
    std::unique_ptr<TransitionEffect> effect = createTransition(className.toUtf8(), &error);
    if (!effect)
        fail(error);
    // The settings are applied on top of the defaults of a newly created effect; nothing is read
    // from a project.
    if (!setValuesFromText(*effect, settings, &error))
        fail(error);
    const QImage a = render::decodePictureFile(from);
    const QImage b = render::decodePictureFile(to);
    // start() is called once, before the single frame is drawn.
    effect->start();
    const QImage frame = effect->frame(a, b, at);
    writePicture(frame, output);
    return 0;
}

Registration reg{{"transition-frame",
                  kUsage,
                  "renders one frame of a transition effect between two pictures (progress 0..1)",
                  true,
                  {{"from", "A.png"}, {"to", "B.png"}, {"at", "0.5"}, {"o,output", "F.png"}},
                  1,
                  -1,
                  run}};

} // namespace
} // namespace velmix::cli
