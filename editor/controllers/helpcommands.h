#pragma once
// The "Help" menu: the manual, the maker's home page, the about box and the "Check For Update
// on Startup" toggle. Documents and addresses are handed to the desktop, which opens them in
// other programs.
#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

namespace velmix {

class EditorSettings;
class MainWindow;

// The maker's home page, set when the program is built.
QUrl homePageUrl();

// Hands `url` to the desktop; when no program takes it, says so in a message that names `what`
// ("the manual") and gives the file's path or the address, so the user can open it by hand.
// Returns whether the desktop took it.
bool openOnDesktop(QWidget* parent, const QUrl& url, const QString& what);

class HelpCommands : public QObject {
    Q_OBJECT
public:
    // `programFolder`: where the program's files are; empty for the running program's folder.
    HelpCommands(MainWindow& window, EditorSettings& settings,
                 const QString& programFolder = QString());

    // "help.chm" beside the program when there is one, otherwise the manual installed with the
    // program; empty when there is neither.
    QString manualFile() const;
    void openManual();
    void openHomePage();
    void showAbout();

private:
    MainWindow& window_;
    EditorSettings& settings_;
    QString programFolder_;
};

} // namespace velmix
