// render: one slide drawn as the editor's canvas or the player's window draws it.
#include "clicommand.h"

#include "render/movingslide.h"
#include "render/slide.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <climits>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace velmix::cli {
namespace {

constexpr char kUsage[] =
    "render PROJECT.vlx --slide N -o OUT.png [--player [--navbar]] [--screen WxH] "
    "[--motion-time T]";

// Checks every option before opening the project, draws one slide into an image and writes it.
// Picture problems only warn, and the slide is still drawn.
int run(const Arguments& args) {
    // --slide and -o have no usable fallback, so both must be given.
    args.require({"slide", "o"});
    const QString project = args.positional()[0];
    const QString output = args.value(QStringLiteral("o"));
    // Indices start at 0; the top is checked later against the project's slide list.
    const int slide = args.intValue(QStringLiteral("slide"), 0, INT_MAX, 0);
    const bool player = args.isSet(QStringLiteral("player"));
    const bool navBar = args.isSet(QStringLiteral("navbar"));
    // The value must lie in 0 to 1, and it matters only for a slide whose picture moves.
    const double motionTime = args.doubleValue(QStringLiteral("motion-time"), 0.0, 1.0, 0.0);
    if (navBar && !player)
        args.usageError(QStringLiteral("--navbar goes with --player"));
    QSize screen;
    if (args.isSet(QStringLiteral("screen"))) {
        screen = args.sizeValue(QStringLiteral("screen"));
    } else {
        // Without --screen, the primary screen's size is used, or 1024x768 when there is no
        // screen.
        const QScreen* s = QGuiApplication::primaryScreen();
        screen = s ? s->size() : QSize(1024, 768);
    }

    const auto store = ProjectStore::fromFile(project);
    const QList<QByteArray> slides = schema::read(*store, schema::kGlobal, schema::ImageList);
    // intValue already keeps slide at 0 or more, so only the top is checked: with 3 slides,
    // --slide 3 throws "the project has 3 slides; there is no slide 3".
    if (slide >= slides.size())
        throw Error(QStringLiteral("the project has %1 slides; there is no slide %2")
                        .arg(slides.size())
                        .arg(slide)
                        .toStdString());
    const QByteArray section = slides[slide];
    const QSize show = render::showSize(*store, screen);
    // The show size comes from the project and the screen, so it gets the same 1 to 16384 limit
    // that sizeValue puts on typed sizes.
    if (show.width() <= 0 || show.height() <= 0 || show.width() > 16384 || show.height() > 16384)
        throw Error(QStringLiteral("the show size %1 x %2 cannot be drawn")
                        .arg(show.width())
                        .arg(show.height())
                        .toStdString());

    // A full-screen show fills the screen; a show in a window has the player's frame.
    const render::PlayerFrame frame =
        schema::read(*store, schema::kGlobal, schema::Width) == schema::kFullScreen
            ? render::PlayerFrame::None
            : render::PlayerFrame::Sunken;
    // The area fixes where the slide sits: in the player's client area with optional nav bar and
    // frame, or on the bare canvas.
    const render::SlideArea area =
        player ? render::SlideArea::player(show, navBar, frame) : render::SlideArea::canvas(show);
    const render::SlideDescription description = render::loadSlide(*store, section, area);
    render::SlidePicture picture;
    // If loading fails, picture keeps its default-constructed value.
    try {
        picture = render::loadSlidePicture(*store, section, description.image);
    } catch (const std::exception& e) {
        // The slide is still drawn, without its picture, as the editor and player show it.
        err(QStringLiteral("velmix-cli render: warning: %1").arg(QString::fromUtf8(e.what())));
    }
    // A background picture error is also only a warning.
    if (!description.background.pictureError.isEmpty())
        err("velmix-cli render: warning: " + description.background.pictureError);

    QImage image = player ? render::renderPlayerClient(show, navBar, description, picture, frame)
                          : render::renderCanvas(show, description, picture);
    // For a moving picture, the still drawing is overdrawn from the top-left with the slide area
    // at motionTime.
    if (picture.moving) {
        // The slide area as its motion shows it then, drawn by the players' layered path.
        render::MovingSlide moving(area, description, picture);
        QImage slideArea;
        moving.render(motionTime, slideArea);
        QPainter(&image).drawImage(0, 0, slideArea);
    }
    // The format follows the output name's suffix.
    writePicture(image, output);
    return 0;
}

// Takes exactly one positional argument; --slide and -o are checked as required inside run.
Registration reg{{"render",
                  kUsage,
                  "Draw slide N (0 = the first of the slide list) as the editor's canvas draws it, "
                  "or with --player as the player window does; --screen is the screen size a "
                  "full-screen show uses; a slide whose picture moves is drawn at the fraction T "
                  "(0 to 1, default 0) of its motion.",
                  true,
                  {{"slide", "N"},
                   {"o,output", "OUT.png"},
                   {"player"},
                   {"navbar"},
                   {"screen", "WxH"},
                   {"motion-time", "T"}},
                  1,
                  1,
                  run}};

} // namespace
} // namespace velmix::cli
