#include "editor/controllers/disccommands.h"

#include "document/projectdocument.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/projectfiledialogs.h"
#include "editor/frame/mainwindow.h"
#include "publish/autoplaydisc.h"
#include "publish/discburner.h"
#include "store/projectstore.h"
#include "winplayer/windowsshow.h"

#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

namespace velmix {

DiscCommands::DiscCommands(MainWindow& window, ProjectDocument& document,
                           ProjectFileDialogs& dialogs)
    : QObject(&window), window_(window), document_(document), dialogs_(dialogs),
      burner_(new DiscBurner(this)), disc_(new AutoPlayDisc(*burner_, this)) {
    disc_->setClearQuestion([this] {
        QMessageBox box(QMessageBox::Question, QLatin1String(kApplicationTitle),
                        QLatin1String(kStagedFilesQuestion), QMessageBox::Yes | QMessageBox::No,
                        &window_);
        box.setObjectName(QStringLiteral("messageBox"));
        return box.exec() == QMessageBox::Yes;
    });
    connect(disc_, &AutoPlayDisc::finished, this, &DiscCommands::finished);
    // The drive is looked for once, in the background, when the Project menu first opens (the
    // scan can take half a minute); "Create Auto Play CD..." stays disabled until it answers.
    window_.setBurnerRule([this] {
        return burner_->imageTarget().isEmpty() && !burner_->toolProgram().isEmpty() &&
               !burner_->knownDrive().isEmpty();
    });
    if (QMenu* projectMenu = window_.findChild<QMenu*>(QStringLiteral("mnuProject")))
        connect(projectMenu, &QMenu::aboutToShow, burner_, &DiscBurner::scanForDrive);
    connect(burner_, &DiscBurner::driveScanEnded, &window_, &MainWindow::updateStatus);
    window_.setDiscToolRule([this] { return !burner_->toolProgram().isEmpty(); });
    window_.setHandler(Command::CreateAutoPlayCd, [this] { createAutoPlayDisc(); });
    window_.setHandler(Command::CreateDiscImage, [this] { createDiscImage(); });
}

void DiscCommands::createAutoPlayDisc() {
    burner_->setImageTarget(QString());
    write();
}

void DiscCommands::createDiscImage() {
    if (const std::optional<QString> target = dialogs_.chooseDiscImage())
        writeDiscImage(*target);
}

void DiscCommands::writeDiscImage(const QString& target) {
    burner_->setImageTarget(target);
    write();
}

void DiscCommands::write() {
    QString error;
    try {
        // slideshow.exe is the Windows show program where the Windows player is installed, so
        // the disc starts itself on Windows; the Linux program then sits beside it.
        const QString windowsPlayer = winshow::installedWindowsPlayer();
        disc_->setWindowsProgramMaker(
            QFileInfo(windowsPlayer).isFile()
                ? AutoPlayDisc::WindowsProgramMaker(
                      [](const ProjectStore& store, const QString& target) {
                          winshow::buildWindowsShow(store, target);
                      })
                : AutoPlayDisc::WindowsProgramMaker());
        // The burn reads files only; the project is written into the show program now. The
        // question about staged files comes first, before any progress shows.
        disc_->create(*document_.snapshot());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        burner_->setImageTarget(QString());
        showError(&window_, error);
        return;
    }
    if (!burner_->isBurning())
        return; // it could not start and has said so
    progress_ = new QProgressDialog(QStringLiteral("Writing the disc..."), QStringLiteral("Cancel"),
                                    0, 100, &window_);
    progress_->setObjectName(QStringLiteral("dlgDiscProgress"));
    progress_->setWindowTitle(QLatin1String(kApplicationTitle));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    progress_->setValue(0);
    connect(burner_, &DiscBurner::progress, progress_, &QProgressDialog::setValue);
    connect(progress_, &QProgressDialog::canceled, burner_, &DiscBurner::cancel);
}

void DiscCommands::finished(int result, const QString& error) {
    delete progress_;
    burner_->setImageTarget(QString());
    if (result == kBurnSucceeded && !disc_->warnings().isEmpty())
        showMessage(&window_, disc_->warnings().join(QLatin1Char('\n')));
    if (result == kBurnSucceeded || result == kBurnCancelled)
        return;
    QString text = QLatin1String(kDiscFailedMessage);
    if (!error.isEmpty())
        text += QStringLiteral("\n\n") + error;
    showMessage(&window_, text);
}

} // namespace velmix
