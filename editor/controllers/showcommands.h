#pragma once
// The commands that show or hand out the project: "Run" / "Preview Project" (the player over
// the live project, the editor hidden meanwhile), "Transitions..." and "Clear Transitions", and
// "Create Standalone..." (a show program built with a progress dialog).
#include <QObject>
#include <QString>

namespace velmix {

class MainWindow;
class ProjectDocument;
class ProjectFileDialogs;
class PlayerWindow;

class ShowCommands : public QObject {
    Q_OBJECT
public:
    ShowCommands(MainWindow& window, ProjectDocument& document, ProjectFileDialogs& dialogs);

    // The player program copied into show programs; empty: the one beside the editor.
    void setPlayerFile(const QString& file) { playerFile_ = file; }
    // The Windows player a Windows show program starts from; empty: the installed one.
    void setWindowsPlayerFile(const QString& file) { windowsPlayerFile_ = file; }

    PlayerWindow* preview();
    void editTransitions();
    void clearTransitions();
    void createStandalone();
    // Builds the show program at `target`; shows any error. Returns whether it was written.
    bool buildStandalone(const QString& target);
    // Writes a Windows show program; false when it failed (the error was shown).
    bool buildWindowsProgram(const QString& target);

private:
    MainWindow& window_;
    ProjectDocument& document_;
    ProjectFileDialogs& dialogs_;
    QString playerFile_;
    QString windowsPlayerFile_;
};

} // namespace velmix
