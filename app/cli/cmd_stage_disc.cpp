// velmix-cli stage-disc: writes the AutoPlay disc of a project, as "Create Auto Play CD..." does
// in the editor, into an ISO image file.
#include "clicommand.h"

#include "publish/autoplaydisc.h"
#include "publish/discburner.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "winplayer/windowsshow.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr char kUsage[] =
    "stage-disc PROJECT.vlx --image OUT.iso [--player PATH] [--windows-player PATH]";

int stageDisc(const velmix::cli::Arguments& args) {
    args.require({"image"});
    const QString image = args.value(QStringLiteral("image"));
    const QString player = args.value(QStringLiteral("player"));
    const auto store = velmix::ProjectStore::fromFile(args.positional()[0]);

    // A staging and a build folder of this run's own: an editor writing a disc meanwhile keeps
    // its files, and nothing is left behind.
    QTemporaryDir work;
    if (!work.isValid())
        velmix::cli::fail(QStringLiteral("Cannot create a temporary folder: ") +
                          work.errorString());
    velmix::DiscBurner burner;
    if (burner.toolProgram().isEmpty())
        velmix::cli::fail(QStringLiteral("xorriso is not installed"));
    burner.setStagingFolder(work.filePath(QStringLiteral("staging")));
    burner.setImageTarget(QFileInfo(image).absoluteFilePath());
    velmix::AutoPlayDisc disc(burner);
    disc.setPlayerFile(player);
    disc.setBuildFolder(work.filePath(QStringLiteral("build")));
    // slideshow.exe is the Windows program, so the disc starts itself on Windows.
    const QString windowsPlayer = args.value(QStringLiteral("windows-player"));
    disc.setWindowsProgramMaker([&](const velmix::ProjectStore& project, const QString& target) {
        velmix::winshow::WindowsShowSettings settings;
        settings.playerFile = windowsPlayer;
        velmix::winshow::buildWindowsShow(project, target, settings);
    });

    QEventLoop loop;
    int result = velmix::kBurnNotStarted;
    QString reason;
    QObject::connect(&disc, &velmix::AutoPlayDisc::finished, &loop,
                     [&](int r, const QString& error) {
                         result = r;
                         reason = error;
                         loop.quit();
                     });
    bool ended = false;
    QObject::connect(&disc, &velmix::AutoPlayDisc::finished, [&] { ended = true; });
    disc.create(*store);
    for (const QString& warning : disc.warnings())
        velmix::cli::err(QStringLiteral("velmix-cli stage-disc: warning: ") + warning);
    if (!ended)
        loop.exec();
    if (result != velmix::kBurnSucceeded)
        velmix::cli::fail(QLatin1String(velmix::kDiscFailedMessage) + QStringLiteral(": ") +
                          reason);
    velmix::cli::out(QFileInfo(image).absoluteFilePath().toUtf8() + '\n');
    return 0;
}

velmix::cli::Registration reg{{
    "stage-disc",
    kUsage,
    "write the project's AutoPlay disc (the Windows show program slideshow.exe, the Linux one "
    "slideshow, Autorun.inf, autorun.sh, pictures, music) as an ISO file",
    true, // the Windows program's slides are drawn
    {{"image", "OUT.iso"}, {"player", "PATH"}, {"windows-player", "PATH"}},
    1,
    1,
    stageDisc,
}};

} // namespace
