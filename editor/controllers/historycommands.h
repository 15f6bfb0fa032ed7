#pragma once
// "Undo <what>" and "Redo <what>" of the Edit menu and the tool bar: they walk the document's
// history, and their texts name the step they would take ("Undo Move Picture").
#include <QObject>

namespace velmix {

class MainWindow;
class ProjectDocument;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of the window's entries.
    HistoryCommands(MainWindow& window, ProjectDocument& document);

private:
    void updateTexts();

    MainWindow& window_;
    ProjectDocument& document_;
};

} // namespace velmix
