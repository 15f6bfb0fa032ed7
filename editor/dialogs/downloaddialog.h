#pragma once
// The window that shows an installer's download. Not modal: the editor stays usable, and
// closing the window (after a confirmation) asks for the download to be cancelled.
#include <QDialog>
#include <QPointer>

class QMessageBox;
class QProgressBar;

namespace velmix {

// The size from which a finished transfer counts as a download worth announcing; smaller
// transfers (the information page itself) finish without a word.
constexpr qint64 kAnnouncedDownloadSize = 10000;

class DownloadDialog : public QDialog {
    Q_OBJECT
public:
    explicit DownloadDialog(QWidget* parent = nullptr);

    // Shows the window with an empty bar for a new transfer.
    void beginTransfer();
    // The bar's maximum becomes `total` and its position `received`.
    void setProgress(qint64 received, qint64 total);
    // Hides the window when the transfer is over, answering an open "Cancel download?" with No.
    void endTransfer();
    // Whether the transfer reached its full length of more than kAnnouncedDownloadSize bytes:
    // "Download complete" is then due.
    bool completeReached() const { return completeReached_; }
    bool isTransferring() const { return transferring_; }

signals:
    // The user closed the window and confirmed: the transfer should stop.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Escape closes through the same question

private:
    QProgressBar* bar_;
    QPointer<QMessageBox> question_;
    int scale_ = 1; // totals beyond an int are shown in coarser steps
    bool transferring_ = false;
    bool completeReached_ = false;
};

} // namespace velmix
