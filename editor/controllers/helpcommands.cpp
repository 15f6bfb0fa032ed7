#include "editor/controllers/helpcommands.h"

#include "editor/dialogs/aboutbox.h"
#include "editor/dialogs/messages.h"
#include "editor/frame/editorsettings.h"
#include "editor/frame/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

namespace velmix {

QUrl homePageUrl() {
    return QUrl(QStringLiteral(VELMIX_HOMEPAGE));
}

HelpCommands::HelpCommands(MainWindow& window, EditorSettings& settings,
                           const QString& programFolder)
    : QObject(&window), window_(window), settings_(settings),
      programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : programFolder) {
    window_.setHandler(Command::Manual, [this] { openManual(); });
    window_.setHandler(Command::HomePage, [this] { openHomePage(); });
    window_.setHandler(Command::About, [this] { showAbout(); });
    QAction* autoCheck = window_.action(Command::CheckForUpdateOnStartup);
    autoCheck->setChecked(settings_.checkForUpdateOnStartup());
    // A checkable entry has already changed its mark when the handler runs.
    window_.setHandler(Command::CheckForUpdateOnStartup, [this, autoCheck] {
        settings_.setCheckForUpdateOnStartup(autoCheck->isChecked());
    });
}

QString HelpCommands::manualFile() const {
    const QString candidates[] = {
        programFolder_ + QStringLiteral("/help.chm"),
        programFolder_ + QStringLiteral("/../share/doc/velmix/manual/index.html"),
    };
    for (const QString& file : candidates) {
        if (QFileInfo(file).isFile())
            return QFileInfo(file).canonicalFilePath();
    }
    return QString();
}

void HelpCommands::openManual() {
    const QString file = manualFile();
    if (file.isEmpty()) {
        showMessage(&window_, QStringLiteral("Help file not found"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void HelpCommands::openHomePage() {
    QDesktopServices::openUrl(homePageUrl());
}

void HelpCommands::showAbout() {
    AboutBox(homePageUrl(), &window_).exec();
}

} // namespace velmix
