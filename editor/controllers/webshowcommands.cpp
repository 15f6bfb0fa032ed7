/*
 * Exports the show as a web show folder. exportWebShow asks for a folder in a directory dialog
 * extended with the web show options. exportTo checks that folder, runs the export in
 * ExportWebDialog over the document's snapshot, and reports errors, warnings and the page to open.
 * The dialog runs the export on a worker thread and receives its progress, warnings and end as
 * queued calls, so the widgets and the output strings are touched only on the dialog's thread.
 */
#include "editor/controllers/webshowcommands.h"

#include "document/projectdocument.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/webshowoptions.h"
#include "editor/frame/mainwindow.h"
#include "export/timeleft.h"
#include "store/projectstore.h"
#include "webshow/showfolder.h"
#include "webshow/webexport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <thread>

namespace velmix {

namespace {

// The export's progress: the export runs on a worker thread while this dialog's event loop keeps
// the editor painting; Cancel (or Escape, or the close box) stops it and leaves nothing new.
class ExportWebDialog : public QDialog {
public:
    explicit ExportWebDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("frmExportWeb"));
        setWindowTitle(QStringLiteral("Export Web Show"));
        setModal(true);
        file_ = new QLabel(this);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("pbExport"));
        // A range of 1000 steps shows progress in tenths of a percent.
        bar_->setRange(0, 1000);
        timeLeft_ = new QLabel(video::timeLeftText(-1), this);
        timeLeft_->setObjectName(QStringLiteral("lblTimeLeft"));
        cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
        cancel_->setObjectName(QStringLiteral("btnCancel"));
        // Cancel goes through the overridden reject, which only asks the job to stop; the dialog
        // closes when the worker reports its end.
        connect(cancel_, &QPushButton::clicked, this, &ExportWebDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(file_);
        layout->addWidget(bar_);
        layout->addWidget(timeLeft_);
        layout->addWidget(cancel_, 0, Qt::AlignRight);
        setMinimumWidth(420);
    }

    // Runs the export to `target`; true when written, false when cancelled; `error` on failure.
    bool run(const ProjectStore& project, const QString& target,
             const web::WebExportSettings& settings, QString* error, QStringList* warnings) {
        file_->setText(QStringLiteral("Exporting %1").arg(QFileInfo(target).fileName()));
        try {
            // If the job cannot be constructed, its message becomes the error, and no thread is
            // started.
            job_ = std::make_unique<web::WebExport>(project, settings);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
        // Progress from the job is re-posted as a queued call, so showProgress runs on the
        // dialog's thread even when the worker reports it.
        job_->onProgress = [this](int done, int total) {
            QMetaObject::invokeMethod(
                this, [=, this] { showProgress(done, total); }, Qt::QueuedConnection);
        };
        // Warnings reach the caller's list through queued calls; any still pending when exec
        // returns are delivered by the processEvents below.
        job_->onWarning = [this, warnings](const QString& line) {
            QMetaObject::invokeMethod(
                this, [=] { *warnings << line; }, Qt::QueuedConnection);
        };
        bool written = false;
        running_ = true;
        clock_.start();
        // The worker captures `written` and `error` by reference. That is valid because run does
        // not return before join.
        std::thread worker([&, target] {
            QString failure;
            bool ok = false;
            try {
                ok = job_->run(target);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            QMetaObject::invokeMethod(
                this,
                [=, this, &written] {
                    // running_ is cleared before done, so a later Cancel or progress call does
                    // nothing. done is the only way exec ends, because reject never closes the
                    // dialog.
                    running_ = false;
                    written = ok;
                    *error = failure;
                    // Accepted only when the job's run returned true; a throw or a false result
                    // gives Rejected.
                    QDialog::done(ok ? Accepted : Rejected);
                },
                Qt::QueuedConnection);
        });
        exec();
        // The worker's last statement is the queued post, so by now it has ended, or is about to,
        // and joining is quick.
        worker.join();
        QCoreApplication::processEvents(); // the warnings still queued
        // The job is released only after the worker has finished using it.
        job_.reset();
        return written;
    }

    void reject() override {
        // Escape and the close box also land here. Outside a running export they are ignored;
        // during one they request cancellation and leave the dialog open.
        if (!running_ || !job_)
            return;
        job_->cancel();
        cancel_->setEnabled(false);
        timeLeft_->setText(QStringLiteral("Cancelling..."));
    }

private:
    void showProgress(int done, int total) {
        if (!running_ || total <= 0)
            return;
        // For example, 3 of 8 done gives 3 × 1000 / 8 = 375 on the bar.
        bar_->setValue(done * bar_->maximum() / total);
        // The time left is estimated from the time elapsed since the export started and the share
        // done.
        timeLeft_->setText(video::timeLeftText(video::msLeft(clock_.elapsed(), done, total)));
    }

    QLabel* file_;
    QProgressBar* bar_;
    QLabel* timeLeft_;
    QPushButton* cancel_;
    std::unique_ptr<web::WebExport> job_;
    QElapsedTimer clock_;
    bool running_ = false;
};

} // namespace

WebShowCommands::WebShowCommands(MainWindow& window, ProjectDocument& document, QSettings& settings)
    : QObject(&window), window_(window), document_(document), settings_(settings) {
    window_.setHandler(Command::ExportWebShow, [this] { exportWebShow(); });
}

void WebShowCommands::exportWebShow() {
    QFileDialog dialog(&window_, QStringLiteral("Export Web Show"));
    dialog.setObjectName(QStringLiteral("dlgWebShowFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QFileInfo project(document_.fileName());
    // Starts in the project's folder, or in the home folder for a project without a file name.
    dialog.setDirectory(document_.fileName().isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
                            : project.absolutePath());
    // The options are attached before exec; accept() is read only when a folder was chosen.
    WebShowOptions options(dialog, settings_);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        exportTo(dialog.selectedFiles().first(), options.accept());
}

bool WebShowCommands::exportTo(const QString& target, const web::WebExportSettings& settings) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // the chooser has closed
    try {
        // A refused folder shows its message and returns false before the busy state or any export
        // work.
        web::checkTarget(target, false); // a folder of other files: said before any work
    } catch (const std::exception& e) {
        showError(&window_, QString::fromUtf8(e.what()));
        return false;
    }
    MainWindow::BusyScope busy(window_);
    ExportWebDialog progress(&window_);
    QString error;
    QStringList warnings;
    const bool written = progress.run(*document_.snapshot(), target, settings, &error, &warnings);
    // An error outweighs everything else. A cancelled export leaves the error empty and `written`
    // false, so only its warnings, if any, are shown.
    if (!error.isEmpty()) {
        showError(&window_, error);
        return false;
    }
    QString report;
    if (written)
        report = QStringLiteral("The web show was written. Open %1 in a browser to play it.")
                     .arg(QDir::toNativeSeparators(QDir(target).filePath("index.html")));
    if (!warnings.isEmpty())
        report += QStringLiteral("\n\n") + warnings.join(QLatin1Char('\n'));
    if (!report.isEmpty())
        showMessage(&window_, report.trimmed());
    return written;
}

} // namespace velmix
