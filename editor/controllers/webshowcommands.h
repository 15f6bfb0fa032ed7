#pragma once
// Project > "Export Web Show...": a folder chosen in a folder dialog, the show written there
// with a progress dialog (time left, Cancel) while the editor keeps answering, and a result box
// naming the page to open.
#include <QObject>
#include <QString>

namespace velmix {

class MainWindow;
class ProjectDocument;

class WebShowCommands : public QObject {
    Q_OBJECT
public:
    WebShowCommands(MainWindow& window, ProjectDocument& document);

    void exportWebShow();
    // Exports to the folder `target` and tells how it went; returns whether it was written.
    bool exportTo(const QString& target);

private:
    MainWindow& window_;
    ProjectDocument& document_;
};

} // namespace velmix
