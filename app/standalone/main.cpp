// The show program: `standalone PROJECT.vlx` plays a project file as the editor's preview does;
// without an argument the program plays the show attached to itself.
#include "player/showstart.h"
#include "player/tfrmrun.h"
#include "showsource.h"

#include <cstdio>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("nordwynsoftware"));
    QApplication::setApplicationName(QStringLiteral("Velmix"));

    velmix::ShowSource show;
    try {
        show = velmix::loadShow(QApplication::arguments().mid(1));
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        fprintf(stderr, "%s\n", qPrintable(message));
        // Headless there is nobody to answer a box.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QApplication::applicationName(), message);
        return 1;
    }
    QPointer<velmix::TfrmRun> player = show.standalone ? velmix::startStandalone(*show.store)
                                                       : velmix::startPreview(*show.store, nullptr);
    // Closing the window ends the program (a tool window does not count as the last window for
    // Qt, so this is said explicitly); so does the end of a show that does not restart.
    QObject::connect(player, &QObject::destroyed, &app, &QCoreApplication::quit);
    const int status = QApplication::exec();
    // The window reads the store to its last moment.
    delete player.data();
    return status;
}
