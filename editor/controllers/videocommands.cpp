/*
 * Exports the show as an MP4 file. exportVideo proposes a path next to the project and lets the
 * user confirm it through chooseVideoFile. exportVideoTo then runs the export in a progress dialog
 * over the document's snapshot and reports the outcome.
 */
#include "editor/controllers/videocommands.h"

#include "document/projectdocument.h"
#include "editor/dialogs/exportvideodialog.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/savefiledialog.h"
#include "editor/frame/mainwindow.h"
#include "store/projectstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmix {

std::optional<QString> chooseVideoFile(QWidget* parent, const QString& preset) {
    QFileDialog dialog(parent, QStringLiteral("Export Video"));
    setUpSaveDialog(dialog, QStringLiteral("dlgSaveVideo"), QStringLiteral("MP4 Video (*.mp4)"),
                    QStringLiteral("mp4"));
    // With an empty preset the dialog opens on its default folder with no name filled in.
    if (!preset.isEmpty()) {
        dialog.setDirectory(QFileInfo(preset).absolutePath());
        dialog.selectFile(QFileInfo(preset).fileName());
    }
    return chosenFile(dialog);
}

VideoCommands::VideoCommands(MainWindow& window, ProjectDocument& document)
    : QObject(&window), window_(window), document_(document) {
    window_.setHandler(Command::ExportVideo, [this] { exportVideo(); });
}

void VideoCommands::exportVideo() {
    // Beside the project, named after it; a new project's video goes to the videos folder.
    const QFileInfo project(document_.fileName());
    // A project at /shows/trip.vms proposes /shows/trip.mp4. completeBaseName keeps inner dots, so
    // "a.b.vms" gives "a.b.mp4".
    const QString preset =
        document_.fileName().isEmpty()
            ? QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation))
                  .filePath(QStringLiteral("show.mp4"))
            : project.dir().filePath(project.completeBaseName() + QStringLiteral(".mp4"));
    if (const std::optional<QString> target = chooseVideoFile(&window_, preset))
        exportVideoTo(*target);
}

bool VideoCommands::exportVideoTo(const QString& target) {
    // Lets the closed dialog's area repaint before the busy state. User input is excluded, so no
    // other command can start here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // the dialog has closed
    MainWindow::BusyScope busy(window_);
    ExportVideoDialog progress(&window_);
    const ExportOutcome outcome = progress.run(document_.snapshot(), target);
    QString report;
    // A failure shows only the error; warnings are not reported.
    if (outcome == ExportOutcome::Failed) {
        showError(&window_, progress.error());
        return false;
    }
    // Any outcome other than Written or Failed gets no "written" line, but its warnings are still
    // shown.
    if (outcome == ExportOutcome::Written)
        report =
            QStringLiteral("The video was written to %1.").arg(QDir::toNativeSeparators(target));
    if (!progress.warnings().isEmpty())
        report += QStringLiteral("\n\n") + progress.warnings().join(QLatin1Char('\n'));
    // trimmed drops the leading blank lines when only warnings are reported.
    if (!report.isEmpty())
        showMessage(&window_, report.trimmed());
    return outcome == ExportOutcome::Written;
}

} // namespace velmix
