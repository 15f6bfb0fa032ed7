/*
 * Runs a standalone build behind a window-modal progress dialog. run() wraps the caller's progress
 * callback so that each report moves the bar and checks Cancel, then resets the dialog once
 * buildStandalone returns. The busy cursor is restored however the build ends.
 */
#include "publish/buildprogressdialog.h"

#include <QApplication>
#include <QPushButton>

namespace velmix {

namespace {

// Restores in the destructor, so a build that throws still puts the previous cursor back.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The bar's resolution: progress is scaled to 0..1000, e.g. 3 of 8 bytes done gives 3 * 1000 / 8 =
// 375.
constexpr int kSteps = 1000;

} // namespace

BuildProgressDialog::BuildProgressDialog(QWidget* parent) : QProgressDialog(parent) {
    setObjectName("dlgBuildProgress");
    setWindowTitle(tr("Create Standalone"));
    setLabelText(tr("Writing the show program..."));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("btnCancel");
    setCancelButton(cancel);
    setRange(0, kSteps);
    setWindowModality(Qt::WindowModal);
    // The dialog appears only after 700 ms. Auto reset and close are off so that reaching 1000
    // neither hides nor resets it mid-build; run() resets it itself.
    setMinimumDuration(700);
    setAutoReset(false);
    setAutoClose(false);
}

BuildResult BuildProgressDialog::run(const ProjectStore& store, const QString& target,
                                     BuildOptions options) {
    BusyCursor busy;
    const auto outer = options.progress;
    options.progress = [this, outer](qint64 done, qint64 total) {
        // A modal progress dialog handles pending events in setValue, so Cancel is seen.
        setValue(total > 0 ? int(done * kSteps / total) : 0);
        // The caller's callback is asked first, and its false cancels without consulting the
        // dialog.
        if (outer && !outer(done, total))
            return false;
        return !wasCanceled();
    };
    const BuildResult result = buildStandalone(store, target, options);
    reset();
    return result;
}

} // namespace velmix
