// The editor: `velmix [PROJECT.vlx]` opens the editor, with the project when one is named.
#include "editor/controllers/updatecommands.h"
#include "editor/editor.h"
#include "publish/startupstep.h"
#include "velmix/version.h"

#include <cstdio>
#include <QApplication>

int main(int argc, char** argv) {
    // Answered before any window system is needed.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        printf("velmix %s\n", VELMIX_VERSION);
        return 0;
    }
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        printf("Usage: velmix [PROJECT.vlx]\n"
               "Opens the Velmix! slideshow editor, with the project when one is named.\n"
               "  --version  print the version and end\n"
               "  --help     print this text and end\n"
               "Shows are played with `standalone PROJECT.vlx`; velmix-cli works on projects "
               "without a window.\n");
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("nordwynsoftware"));
    QApplication::setApplicationName(QStringLiteral("Velmix"));
    QApplication::setDesktopFileName(QStringLiteral("velmix"));

    // Before any window: the program's folder becomes current, and this process may be one side
    // of the exchange that replaces a program's own file.
    if (velmix::runStartupStep() == velmix::StartupOutcome::Quit)
        return 0;

    velmix::EditorOptions options;
    options.arguments = QApplication::arguments().mid(1);
    options.launchDirectory = velmix::startDirectory();
    velmix::Editor editor(std::move(options));
    editor.setStartupUpdateCheck([&editor] { editor.updates().checkAtStartup(); });
    editor.show();
    return QApplication::exec();
}
