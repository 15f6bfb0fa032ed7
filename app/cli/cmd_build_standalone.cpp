// velmix-cli build-standalone: writes a show program from a project, as "Create Standalone..."
// does in the editor: self-contained, or with --lean the player alone with the show; with
// --windows a Windows program (the Windows player with the rendered show).
#include "clicommand.h"

#include "publish/standalonebuilder.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "winplayer/windowsshow.h"

#include <QFileInfo>

namespace {

// Both positional arguments exist, because the registration asks for exactly two. The --windows
// path returns on its own without looking at --lean, and --lossless and --size are read only in
// that path.
int buildStandalone(const velmix::cli::Arguments& args) {
    const QStringList& positional = args.positional();
    if (args.isSet(QStringLiteral("windows"))) {
        velmix::winshow::WindowsShowSettings settings;
        settings.playerFile = args.value(QStringLiteral("player"));
        settings.lossless = args.isSet(QStringLiteral("lossless"));
        settings.size = args.sizeValue(QStringLiteral("size"), settings.size);
        // Builder warnings go to stderr, one per line with the command's prefix, which leaves
        // stdout for the result.
        settings.onWarning = [](const QString& line) {
            velmix::cli::err(QStringLiteral("velmix-cli build-standalone: warning: %1").arg(line));
        };
        const auto store = velmix::ProjectStore::fromFile(positional[0]);
        // The output is handed on as an absolute path, resolved against the current directory.
        velmix::winshow::buildWindowsShow(*store, QFileInfo(positional[1]).absoluteFilePath(),
                                          settings);
        // On success the only stdout output is that absolute path on one line.
        velmix::cli::out(QFileInfo(positional[1]).absoluteFilePath().toUtf8() + '\n');
        return 0;
    }
    velmix::BuildOptions options;
    options.playerFile = args.value(QStringLiteral("player"));
    // Without --lean, options.form keeps its default.
    if (args.isSet(QStringLiteral("lean")))
        options.form = velmix::ProgramForm::Lean;
    options.warning = [](const QString& warning) {
        velmix::cli::err(QStringLiteral("velmix-cli build-standalone: warning: ") + warning);
    };
    const auto store = velmix::ProjectStore::fromFile(positional[0]);
    velmix::buildStandalone(*store, QFileInfo(positional[1]).absoluteFilePath(), options);
    velmix::cli::out(QFileInfo(positional[1]).absoluteFilePath().toUtf8() + '\n');
    return 0;
}

// Exactly two positional arguments are required; the options are flags except --size and --player.
velmix::cli::Registration reg{{
    "build-standalone",
    "build-standalone PROJECT.vlx OUT [--lean | --windows [--lossless] [--size WxH]] [--player "
    "PATH]",
    "write a show program that plays without Velmix! installed (--lean: one that needs it; "
    "--windows: a Windows program, OUT.exe, with the slides drawn now, --lossless as PNG, "
    "--size the screen a full-screen show is drawn for)",
    true, // the Windows program's slides are drawn
    {{"lean"}, {"windows"}, {"lossless"}, {"size", "WxH"}, {"player", "PATH"}},
    2,
    2,
    buildStandalone,
}};

} // namespace
