// velmix-cli build-standalone: writes a show program from a project, as "Create Standalone..."
// does in the editor.
#include "clicommand.h"

#ifdef VELMIX_HAVE_PUBLISH
#include "publish/standalonebuilder.h"
#include "store/errors.h"
#include "store/projectstore.h"

#include <QFileInfo>

namespace {

int buildStandalone(const QStringList& args) {
    QStringList positional;
    velmix::BuildOptions options;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--player")) {
            if (i + 1 >= args.size())
                throw velmix::Error("--player needs the player program's file name");
            options.playerFile = args[++i];
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2)
        throw velmix::Error("usage: velmix-cli build-standalone PROJECT.vlx OUT [--player PATH]");
    const auto store = velmix::ProjectStore::fromFile(positional[0]);
    velmix::buildStandalone(*store, QFileInfo(positional[1]).absoluteFilePath(), options);
    velmix::cli::out(QFileInfo(positional[1]).absoluteFilePath().toUtf8() + '\n');
    return 0;
}

velmix::cli::Registration reg{{
    "build-standalone",
    "build-standalone PROJECT.vlx OUT [--player PATH]",
    "write a show program: the player with the project and all its pictures and music",
    false,
    buildStandalone,
}};

} // namespace
#endif
