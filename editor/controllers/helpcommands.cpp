/*
 * Opens the manual, the home page and the About box for the Help menu, and keeps the "check for
 * update on startup" mark in step with the editor settings. The constructor binds the window's
 * commands to these handlers, and every opening goes through openOnDesktop.
 */
#include "editor/controllers/helpcommands.h"

#include "editor/dialogs/aboutbox.h"
#include "editor/dialogs/messages.h"
#include "editor/frame/editorsettings.h"
#include "editor/frame/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace velmix {

QUrl homePageUrl() {
    return QUrl(QStringLiteral(VELMIX_HOMEPAGE));
}

// False after an error that names where to look (a local file in native separators, else the URL
// as displayed), so the user can open it by hand.
bool openOnDesktop(QWidget* parent, const QUrl& url, const QString& what) {
    if (QDesktopServices::openUrl(url))
        return true;
    const QString where =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
    showError(parent, QStringLiteral("Velmix! could not open %1: no program of the desktop took "
                                     "it.\n\nOpen it yourself: %2")
                          .arg(what, where));
    return false;
}

// An empty programFolder falls back to the running executable's folder, which manualFile searches.
HelpCommands::HelpCommands(MainWindow& window, EditorSettings& settings,
                           const QString& programFolder)
    : QObject(&window), window_(window), settings_(settings),
      programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : programFolder) {
    window_.setHandler(Command::Manual, [this] { openManual(); });
    window_.setHandler(Command::HomePage, [this] { openHomePage(); });
    window_.setHandler(Command::About, [this] { showAbout(); });
    QAction* autoCheck = window_.action(Command::CheckForUpdateOnStartup);
    // The mark starts from the stored setting; the handler then only copies each toggle back.
    autoCheck->setChecked(settings_.checkForUpdateOnStartup());
    // A checkable entry has already changed its mark when the handler runs.
    window_.setHandler(Command::CheckForUpdateOnStartup, [this, autoCheck] {
        settings_.setCheckForUpdateOnStartup(autoCheck->isChecked());
    });
}

QString HelpCommands::manualFile() const {
    // The first candidate that is a regular file wins, help.chm first; empty when neither exists.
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
    // No manual found: a plain message, and the desktop is never asked.
    if (file.isEmpty()) {
        showMessage(&window_, QStringLiteral("Help file not found"));
        return;
    }
    openOnDesktop(&window_, QUrl::fromLocalFile(file), QStringLiteral("the manual"));
}

void HelpCommands::openHomePage() {
    openOnDesktop(&window_, homePageUrl(), QStringLiteral("the home page"));
}

void HelpCommands::showAbout() {
    AboutBox(homePageUrl(), &window_).exec();
}

} // namespace velmix
