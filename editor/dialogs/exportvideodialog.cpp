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
    lblFile_ = new QLabel(this);
    lblFile_->setObjectName(QStringLiteral("lblFile"));
    pbExport = new QProgressBar(this);
    pbExport->setObjectName(QStringLiteral("pbExport"));
    pbExport->setRange(0, 1000);
    pbExport->setTextVisible(true);
    lblTimeLeft = new QLabel(video::timeLeftText(-1), this);
    lblTimeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &ExportVideoDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile_);
    layout->addWidget(pbExport);
    layout->addWidget(lblTimeLeft);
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
    lblFile_->setText(QStringLiteral("Exporting %1").arg(QFileInfo(target).fileName()));
    try {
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
    worker_ = std::thread([this, target] {
        ExportOutcome outcome = ExportOutcome::Failed;
        QString error;
        try {
            outcome = job_->run(target) ? ExportOutcome::Written : ExportOutcome::Cancelled;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this, [=, this] { finished(outcome, error); }, Qt::QueuedConnection);
    });
    exec();
    worker_.join();
    job_.reset();
    return outcome_;
}

void ExportVideoDialog::showProgress(qint64 done, qint64 total) {
    if (!running_ || total <= 0)
        return;
    pbExport->setValue(int(done * pbExport->maximum() / total));
    lblTimeLeft->setText(video::timeLeftText(video::msLeft(clock_.elapsed(), done, total)));
}

void ExportVideoDialog::finished(ExportOutcome outcome, const QString& error) {
    running_ = false;
    outcome_ = outcome;
    error_ = error;
    QDialog::done(outcome == ExportOutcome::Written ? Accepted : Rejected);
}

void ExportVideoDialog::reject() {
    // The dialog closes once the workers have stopped and the partial file is gone.
    if (!running_ || !job_)
        return;
    job_->cancel();
    btnCancel->setEnabled(false);
    lblTimeLeft->setText(QStringLiteral("Cancelling..."));
}

} // namespace velmix
