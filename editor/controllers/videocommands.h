#pragma once
// "Export Video...": the show as an MP4 file, chosen in a save dialog and written with a
// progress dialog; the editor stays responsive meanwhile.
#include <optional>
#include <QObject>
#include <QString>

namespace velmix {

class MainWindow;
class ProjectDocument;

// Where to write the video: a save dialog (`dlgSaveVideo`, "MP4 Video (*.mp4)", extension
// "mp4") offering `preset` first. Nothing when cancelled.
std::optional<QString> chooseVideoFile(QWidget* parent, const QString& preset);

class VideoCommands : public QObject {
    Q_OBJECT
public:
    VideoCommands(MainWindow& window, ProjectDocument& document);

    void exportVideo();
    // Exports to `target` and tells how it went (errors, files left out, where it was written).
    // Returns whether the file was written.
    bool exportVideoTo(const QString& target);

private:
    MainWindow& window_;
    ProjectDocument& document_;
};

} // namespace velmix
