#pragma once
// The progress of a video export: the file's name, a progress bar, the time still needed and a
// Cancel button. The export runs on worker threads while the dialog's event loop keeps the
// editor painting and answering; it works on a copy of the project.
#include "export/exportsettings.h"

#include <memory>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmix {

class ProjectStore;

namespace video {
class VideoExport;
}

enum class ExportOutcome { Written, Cancelled, Failed };

class ExportVideoDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportVideoDialog(QWidget* parent = nullptr);
    ~ExportVideoDialog() override;

    // Exports `project` to `target`, showing the progress until the export ends (modal).
    ExportOutcome run(std::shared_ptr<const ProjectStore> project, const QString& target,
                      const video::ExportSettings& settings = {});
    // The one-line error of a failed export.
    const QString& error() const { return error_; }
    // Files the export had to leave out or show without (one line each).
    const QStringList& warnings() const { return warnings_; }

public slots:
    void reject() override; // Cancel, Escape and the close box: cancel the export

private:
    void showProgress(qint64 done, qint64 total);
    void finished(ExportOutcome outcome, const QString& error);

    QLabel* fileName_;
    QProgressBar* progress_;
    QLabel* timeLeft_;
    QPushButton* cancel_;
    std::unique_ptr<video::VideoExport> job_;
    std::thread worker_;
    QElapsedTimer clock_;
    ExportOutcome outcome_ = ExportOutcome::Failed;
    QString error_;
    QStringList warnings_;
    bool running_ = false;
};

} // namespace velmix
