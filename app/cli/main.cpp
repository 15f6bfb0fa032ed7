/*
 * Runs velmix-cli. It answers --version and help itself and finds the command by its exact name.
 * It parses the command's arguments before any Qt application exists, then builds a
 * QGuiApplication for commands marked needsGui and a QCoreApplication otherwise. Any
 * std::exception from parsing or from the command becomes one line "velmix-cli NAME: message" on
 * stderr with status 1.
 */
#include "clicommand.h"
#include "velmix/version.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QGuiApplication>

using namespace velmix::cli;

static void printHelp() {
    QByteArray text = "velmix-cli: work with Velmix! projects from the command line.\n\n"
                      "Usage: velmix-cli COMMAND [ARGUMENTS]\n       velmix-cli COMMAND --help\n"
                      "       velmix-cli --version\n\nCommands:\n";
    std::vector<Command> sorted = commands();
    // A sorted copy, so help lists commands alphabetically whatever their registration order.
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    for (const Command& c : sorted)
        text += QByteArray("  ") + c.usage + "\n      " + c.summary + "\n";
    text += "\nErrors are printed as one line on stderr with exit status 1.\n";
    out(text);
}

int main(int argc, char** argv) {
    // Only when it is the sole argument; "--version" followed by more words is looked up as a
    // command name and reported unknown.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        out("velmix-cli " VELMIX_VERSION "\n");
        return 0;
    }
    if (argc < 2 || qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0 ||
        qstrcmp(argv[1], "help") == 0) {
        printHelp();
        // No command at all prints the help with status 1; asking for help exits with 0.
        return argc < 2 ? 1 : 0;
    }
    const auto& all = commands();
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Command& c) { return qstrcmp(c.name, argv[1]) == 0; });
    if (it == all.end()) {
        err(QStringLiteral("velmix-cli: unknown command \"%1\" (see velmix-cli --help)")
                .arg(QString::fromLocal8Bit(argv[1])));
        return 1;
    }
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Checked before parsing, so a command's help shows even when its required options are
    // missing.
    if (asksForHelp(args)) {
        out(commandHelp(*it));
        return 0;
    }
    // Usage errors are found before any application exists, so they are the only line printed.
    std::optional<Arguments> parsed;
    try {
        parsed.emplace(*it, args);
    } catch (const std::exception& e) {
        err(QStringLiteral("velmix-cli %1: %2").arg(it->name, QString::fromUtf8(e.what())));
        return 1;
    }
    std::unique_ptr<QCoreApplication> app;
    // With no display variables and no platform chosen, the offscreen platform lets drawing
    // commands run on a machine without a screen; a QT_QPA_PLATFORM already set is left alone.
    if (it->needsGui) {
        if (qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    try {
        // The command's return value is the process exit status.
        return it->run(*parsed);
    } catch (const std::exception& e) {
        err(QStringLiteral("velmix-cli %1: %2").arg(it->name, QString::fromUtf8(e.what())));
        return 1;
    }
}
