/*
 * Runs a video export on a worker thread while a modal event loop keeps the window live. run
 * builds the export job, hooks its progress and warning callbacks, starts the thread and calls
 * exec(). When the thread ends, it queues finished(), which closes the dialog with the outcome.
 * Cancel only asks the job to stop, so the dialog stays open until the worker reports. After
 * exec() returns, run joins the thread and drops the job; the destructor cancels and joins on any
 * path that leaves them running.
 */
#include "editor/dialogs/exportvideodialog.h"

#include "export/timeleft.h"
#include "export/videoexport.h"
#include "store/projectstore.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmix {

ExportVideoDialog::ExportVideoDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExportVideo"));
    setWindowTitle(QStringLiteral("Export Video"));
    setModal(true);
    fileName_ = new QLabel(this);
    fileName_->setObjectName(QStringLiteral("lblFile"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbExport"));
    // A range of 0 to 1000 gives the bar tenth-of-a-percent steps; showProgress maps done/total
    // onto it.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(true);
    timeLeft_ = new QLabel(video::timeLeftText(-1), this);
    timeLeft_->setObjectName(QStringLiteral("lblTimeLeft"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel_, &QPushButton::clicked, this, &ExportVideoDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileName_);
    layout->addWidget(progress_);
    layout->addWidget(timeLeft_);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

ExportVideoDialog::~ExportVideoDialog() {
    if (job_)
        job_->cancel();
    if (worker_.joinable())
        worker_.join();
}

ExportOutcome ExportVideoDialog::run(std::shared_ptr<const ProjectStore> project,
                                     const QString& target, const video::ExportSettings& settings) {
    warnings_.clear();
    error_.clear();
    fileName_->setText(QStringLiteral("Exporting %1").arg(QFileInfo(target).fileName()));
    try {
        // A job that throws while being built fails the run before any thread or event loop
        // starts, and its message is kept as error_.
        job_ = std::make_unique<video::VideoExport>(*project, settings);
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return ExportOutcome::Failed;
    }
    // The workers report through queued calls: the dialog's widgets change on its own thread.
    job_->onProgress = [this](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            this, [=, this] { showProgress(done, total); }, Qt::QueuedConnection);
    };
    job_->onWarning = [this](const QString& line) {
        QMetaObject::invokeMethod(
            this, [=, this] { warnings_ << line; }, Qt::QueuedConnection);
    };
    running_ = true;
    clock_.start();
    // The thread captures `this`, so it must not outlive the dialog; run's join and the destructor
    // keep that true.
    worker_ = std::thread([this, target] {
        ExportOutcome outcome = ExportOutcome::Failed;
        QString error;
        try {
            // A false return from the job counts as Cancelled; an exception leaves the outcome
            // Failed and keeps its message.
            outcome = job_->run(target) ? ExportOutcome::Written : ExportOutcome::Cancelled;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this, [=, this] { finished(outcome, error); }, Qt::QueuedConnection);
    });
    exec();
    // The worker is joined before the job is destroyed, because it uses job_ until its lambda
    // returns.
    worker_.join();
    job_.reset();
    return outcome_;
}

void ExportVideoDialog::showProgress(qint64 done, qint64 total) {
    if (!running_ || total <= 0)
        return;
    // done is multiplied before the division so integer arithmetic keeps the fraction: done 3 of
    // total 8 gives 3*1000/8 = 375.
    progress_->setValue(int(done * progress_->maximum() / total));
    timeLeft_->setText(video::timeLeftText(video::msLeft(clock_.elapsed(), done, total)));
}

void ExportVideoDialog::finished(ExportOutcome outcome, const QString& error) {
    running_ = false;
    outcome_ = outcome;
    error_ = error;
    // Only a written file ends in Accepted; a cancelled or failed export closes as Rejected.
    QDialog::done(outcome == ExportOutcome::Written ? Accepted : Rejected);
}

void ExportVideoDialog::reject() {
    // The dialog closes once the workers have stopped and the partial file is gone.
    if (!running_ || !job_)
        return;
    job_->cancel();
    cancel_->setEnabled(false);
    timeLeft_->setText(QStringLiteral("Cancelling..."));
}

} // namespace velmix
