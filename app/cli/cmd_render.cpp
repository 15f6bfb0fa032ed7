// render: one slide drawn as the editor's canvas or the player's window draws it.
#ifdef VELMIX_HAVE_RENDER
#include "clicommand.h"

#include "render/slide.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "render PROJECT.vlx --slide N -o OUT.png [--player [--navbar]] [--screen WxH]";

int run(const QStringList& args) {
    QString project, output;
    int slide = -1;
    bool player = false, navBar = false;
    QSize screen;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&] { return optionValue(kUsage, args, i); };
        if (a == "--slide") {
            bool ok = false;
            slide = value().toInt(&ok);
            if (!ok || slide < 0)
                usageError(kUsage, QStringLiteral("--slide wants a slide number from 0"));
        } else if (a == "-o" || a == "--output") {
            output = value();
        } else if (a == "--player") {
            player = true;
        } else if (a == "--navbar") {
            navBar = true;
        } else if (a == "--screen") {
            screen = parseSizeOption(kUsage, QStringLiteral("--screen"), value());
        } else if (a.startsWith('-') || !project.isEmpty()) {
            usageError(kUsage, QStringLiteral("unexpected argument \"%1\"").arg(a));
        } else {
            project = a;
        }
    }
    if (project.isEmpty() || output.isEmpty() || slide < 0)
        usageError(kUsage, QStringLiteral("a project, --slide and -o are needed"));
    if (navBar && !player)
        usageError(kUsage, QStringLiteral("--navbar goes with --player"));
    if (!screen.isValid()) {
        const QScreen* s = QGuiApplication::primaryScreen();
        screen = s ? s->size() : QSize(1024, 768);
    }

    const auto store = ProjectStore::fromFile(project);
    const QList<QByteArray> slides = schema::read(*store, schema::kGlobal, schema::ImageList);
    if (slide >= slides.size())
        throw Error(QStringLiteral("the project has %1 slides; there is no slide %2")
                        .arg(slides.size())
                        .arg(slide)
                        .toStdString());
    const QByteArray section = slides[slide];
    const QSize show = render::showSize(*store, screen);
    if (show.width() <= 0 || show.height() <= 0 || show.width() > 16384 || show.height() > 16384)
        throw Error(QStringLiteral("the show size %1 x %2 cannot be drawn")
                        .arg(show.width())
                        .arg(show.height())
                        .toStdString());

    const render::SlideArea area =
        player ? render::SlideArea::player(show, navBar) : render::SlideArea::canvas(show);
    const render::SlideDescription description = render::loadSlide(*store, section, area);
    render::SlidePicture picture;
    try {
        picture = render::loadSlidePicture(*store, section, description.image);
    } catch (const std::exception& e) {
        // The slide is still drawn, without its picture, as the editor and player show it.
        err(QStringLiteral("velmix-cli render: warning: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!description.background.pictureError.isEmpty())
        err("velmix-cli render: warning: " + description.background.pictureError);

    const QImage image = player ? render::renderPlayerClient(show, navBar, description, picture)
                                : render::renderCanvas(show, description, picture);
    writePicture(image, output);
    return 0;
}

Registration reg{{"render", kUsage,
                  "Draw slide N (0 = the first of the slide list) as the editor's canvas draws it, "
                  "or with --player as the player window does; --screen is the screen size a "
                  "full-screen show uses.",
                  true, run}};

} // namespace
} // namespace velmix::cli
#endif
