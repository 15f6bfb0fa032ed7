#pragma once
// Project > "Export Web Show...": a folder chosen in a folder dialog, the show written there
// with a progress dialog (time left, Cancel) while the editor keeps answering, and a result box
// naming the page to open.
#include "webshow/webexport.h"

#include <QObject>
#include <QString>

class QSettings;

namespace velmix {

class MainWindow;
class ProjectDocument;

class WebShowCommands : public QObject {
    Q_OBJECT
public:
    // `settings` keeps the chooser's size and lossless choices between runs.
    WebShowCommands(MainWindow& window, ProjectDocument& document, QSettings& settings);

    void exportWebShow();
    // Exports to the folder `target` and tells how it went; returns whether it was written.
    bool exportTo(const QString& target, const web::WebExportSettings& settings = {});

private:
    MainWindow& window_;
    ProjectDocument& document_;
    QSettings& settings_;
};

} // namespace velmix
