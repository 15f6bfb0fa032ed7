// transition-frame: one frame of a transition between two pictures.
#if defined(VELMIX_HAVE_TRANSITIONS) && defined(VELMIX_HAVE_RENDER)
#include "clicommand.h"

#include "render/picturedecoder.h"
#include "store/errors.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "transition-frame CLASS --from A.png --to B.png --at 0.5 -o F.png [NAME=VALUE ...]";

int run(const QStringList& args) {
    QString className, from, to, output;
    double at = -1;
    QStringList settings;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return optionValue(kUsage, args, i); };
        if (a == QLatin1String("--from")) {
            from = value();
        } else if (a == QLatin1String("--to")) {
            to = value();
        } else if (a == QLatin1String("-o")) {
            output = value();
        } else if (a == QLatin1String("--at")) {
            const QString text = value();
            bool ok = false;
            at = text.toDouble(&ok);
            if (!ok || !(at >= 0.0 && at <= 1.0))
                usageError(kUsage,
                           QStringLiteral("--at wants a number from 0 to 1, not \"%1\"").arg(text));
        } else if (a.startsWith(QLatin1Char('-'))) {
            usageError(kUsage, QStringLiteral("unknown option %1").arg(a));
        } else if (className.isEmpty()) {
            className = a;
        } else {
            settings << a;
        }
    }
    if (className.isEmpty() || from.isEmpty() || to.isEmpty() || output.isEmpty() || at < 0)
        usageError(kUsage, QStringLiteral("CLASS, --from, --to, --at and -o are needed"));

    QString error;
    std::unique_ptr<TransitionEffect> effect = createTransition(className.toUtf8(), &error);
    if (!effect)
        fail(error);
    if (!setValuesFromText(*effect, settings, &error))
        fail(error);
    const QImage a = render::decodePictureFile(from);
    const QImage b = render::decodePictureFile(to);
    effect->start();
    const QImage frame = effect->frame(a, b, at);
    writePicture(frame, output);
    return 0;
}

Registration reg{{"transition-frame", kUsage,
                  "renders one frame of a transition effect between two pictures (progress 0..1)",
                  true, run}};

} // namespace
} // namespace velmix::cli
#endif
