// The show program: a program that carries a show plays it, whatever its arguments; the bare
// player, `standalone PROJECT.vlx`, plays a project file as the editor's preview does.
#include "player/playerwindow.h"
#include "player/showstart.h"
#include "playreport.h"
#include "publish/attachedshow.h"
#include "publish/startupstep.h"
#include "showsource.h"
#include "store/programfile.h"
#include "velmix/version.h"

#include <cstdio>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

int main(int argc, char** argv) {
    // Only the bare player answers --version: a show program plays its show whatever it is given.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0 &&
        !velmix::endsWithShow(velmix::programFile())) {
        printf("standalone %s\n", VELMIX_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("nordwynsoftware"));
    QApplication::setApplicationName(QStringLiteral("Velmix"));

    // Before any window: the program's folder becomes current, and the program may be one side
    // of the exchange that replaces a program's own file.
    if (velmix::runStartupStep() == velmix::StartupOutcome::Quit)
        return 0;
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String(velmix::kDeleteTempArgument))
        arguments.removeFirst();

    velmix::ShowSource show;
    try {
        show = velmix::loadShow(arguments);
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        fprintf(stderr, "%s\n", qPrintable(message));
        // Headless there is nobody to answer a box.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QApplication::applicationName(), message);
        return 1;
    }
    if (qEnvironmentVariableIsSet(velmix::kShowReportVariable)) {
        const QByteArray report = velmix::describeShow(*show.store);
        fwrite(report.constData(), 1, size_t(report.size()), stdout);
        return 0;
    }
    const velmix::PlayerSetup setup = [](velmix::PlayerWindow& player) {
        if (qEnvironmentVariableIsSet(velmix::kPlayReportVariable))
            velmix::reportShownSlides(player, stdout);
    };
    QPointer<velmix::PlayerWindow> player = show.standalone
                                                ? velmix::startStandalone(*show.store, setup)
                                                : velmix::startPreview(*show.store, nullptr, setup);
    // Closing the window ends the program (a tool window does not count as the last window for
    // Qt, so this is said explicitly); so does the end of a show that does not restart.
    QObject::connect(player, &QObject::destroyed, &app, &QCoreApplication::quit);
    const int status = QApplication::exec();
    // The window reads the store to its last moment.
    delete player.data();
    return status;
}
