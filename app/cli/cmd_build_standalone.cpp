// velmix-cli build-standalone: writes a show program from a project, as "Create Standalone..."
// does in the editor: self-contained, or with --lean the player alone with the show.
#include "clicommand.h"

#include "publish/standalonebuilder.h"
#include "store/errors.h"
#include "store/projectstore.h"

#include <QFileInfo>

namespace {

int buildStandalone(const velmix::cli::Arguments& args) {
    const QStringList& positional = args.positional();
    velmix::BuildOptions options;
    options.playerFile = args.value(QStringLiteral("player"));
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

velmix::cli::Registration reg{{
    "build-standalone",
    "build-standalone PROJECT.vlx OUT [--lean] [--player PATH]",
    "write a show program that plays without Velmix! installed (--lean: one that needs it)",
    false,
    {{"lean"}, {"player", "PATH"}},
    2,
    2,
    buildStandalone,
}};

} // namespace
