/*
 * A non-modal progress window for a download. beginTransfer shows it and resets the bar,
 * setProgress scales byte counts into the bar's int range, and endTransfer hides it. Closing the
 * window while a transfer runs asks for confirmation and, on Yes, emits cancelRequested. The open
 * question box is tracked so that endTransfer can answer it.
 */
#include "editor/dialogs/downloaddialog.h"

#include "editor/dialogs/messages.h"
#include "update/messages.h"

#include <climits>
#include <QCloseEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmix {

using namespace update;

DownloadDialog::DownloadDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(kDownloadingCaption);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setFixedWidth(410);
    bar_->setRange(0, 1);
    bar_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(bar_);
    setFixedSize(426, 66);
    setModal(false);
}

void DownloadDialog::beginTransfer() {
    transferring_ = true;
    completeReached_ = false;
    scale_ = 1;
    bar_->setRange(0, 1);
    bar_->setValue(0);
    show();
    raise();
}

void DownloadDialog::setProgress(qint64 received, qint64 total) {
    if (!transferring_ || total <= 0)
        return;
    // QProgressBar takes ints, so totals above INT_MAX are divided. For a total of 5,000,000,000,
    // scale_ is 5000000000/2147483647+1 = 3 and the maximum becomes 1,666,666,666.
    scale_ = total > INT_MAX ? int(total / INT_MAX + 1) : 1;
    bar_->setMaximum(int(total / scale_));
    // received is clamped to 0..total before scaling, so the bar never leaves its range.
    bar_->setValue(int(qBound<qint64>(0, received, total) / scale_));
    if (received == total && total > kAnnouncedDownloadSize)
        completeReached_ = true;
}

void DownloadDialog::endTransfer() {
    transferring_ = false;
    if (question_)
        question_->done(QMessageBox::No);
    hide();
}

void DownloadDialog::closeEvent(QCloseEvent* event) {
    // With no transfer, the close goes through. While a question is already open, a second close
    // is ignored rather than stacking another box.
    if (!transferring_ || question_) {
        event->setAccepted(!transferring_);
        return;
    }
    QMessageBox box(QMessageBox::Question, QLatin1String(kApplicationTitle), kCancelDownloadText,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    // The QPointer clears itself if the box is destroyed; while it is set, endTransfer can dismiss
    // the box with No.
    question_ = &box;
    const int answer = box.exec();
    question_ = nullptr;
    // The transfer may have ended while the question was open: nothing is left to cancel.
    if (answer != QMessageBox::Yes || !transferring_) {
        event->ignore();
        return;
    }
    transferring_ = false;
    event->accept(); // the window is only hidden: it is used again for a later check
    emit cancelRequested();
}

void DownloadDialog::reject() {
    close();
}

} // namespace velmix
