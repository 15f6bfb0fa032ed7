/*
 * Runs the project commands. Every command except Reopen of a vanished file passes through
 * askSaveChanges before it touches the project. Open and Reopen go through openPath, which reads
 * into a new store, swaps it in, fills the editor with loadProjectIntoEditor and ends with
 * finishOpening. loadProjectIntoEditor leaves the missing files in missing_, and reportMissing
 * empties that, so the two must run in this order. Saves go through trySave, which puts the old
 * file name back when saving throws.
 */
#include "editor/controllers/projectcommands.h"

#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/dialogs/asksavedialog.h"
#include "editor/dialogs/messages.h"
#include "editor/dialogs/projectfiledialogs.h"
#include "editor/dialogs/showdeleteddialog.h"
#include "editor/frame/busycursor.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>

namespace velmix {

namespace {

// The caption after saving under a new name carries no version.
const QString kSavedCaptionPrefix = QStringLiteral("Nordwyn Velmix!");
const QString kCannotFindProject =
    QStringLiteral("Cannot find project.  It has either been moved or deleted");
// Progress texts are painted at most this often while loading, so a long list does not spend
// its time repainting.
constexpr int kPaintIntervalMs = 30;

// User input is left out, so a click or key cannot start another command halfway through a load;
// only repaints and similar events run.
void letPaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// For example, the separator " - " and "/shows/trip.vpj" give the prefix followed by " -
// trip.vpj"; the folder is dropped.
QString captionWithFile(const QString& prefix, const QString& separator, const QString& fileName) {
    return prefix + separator + QFileInfo(fileName).fileName();
}

ProjectCommands::ProjectCommands(MainWindow& window, ProjectDocument& document, RecentFiles& recent,
                                 ProjectFileDialogs& dialogs)
    : QObject(&window), window_(window), document_(document), recent_(recent), dialogs_(dialogs) {
    window_.setHandler(Command::NewProject, [this] { newProject(); });
    window_.setHandler(Command::OpenProject, [this] { openProject(); });
    window_.setHandler(Command::SaveProject, [this] { saveProject(); });
    window_.setHandler(Command::SaveProjectAs, [this] { saveProjectAs(); });
    window_.setHandler(Command::Exit, [this] { exitProgram(); });
    window_.setReopenHandler([this](const QString& path) { reopenProject(path); });
    // Returning true lets the window close; the prompt appears only when there are unsaved
    // changes.
    window_.setCloseGuard([this] {
        return !document_.isModified() || askSaveChanges(QStringLiteral("Exit Program"));
    });
}

// Asked again here, so callers may skip the check; with nothing modified no dialog is shown.
bool ProjectCommands::askSaveChanges(const QString& actionName) {
    if (!document_.isModified())
        return true;
    switch (AskSaveDialog(actionName, &window_).ask()) {
    case AskSaveDialog::DontSave:
        return true;
    case AskSaveDialog::Cancel:
        return false;
    case AskSaveDialog::Save:
        break;
    }
    // Kept so that a failed first save of an unnamed project restores the empty name, and the next
    // save asks for a file again.
    const QString previous = document_.fileName();
    if (previous.isEmpty()) {
        const std::optional<QString> path = dialogs_.chooseProjectToSave();
        // Cancelling the file dialog cancels the whole action, not just the save.
        if (!path)
            return false;
        document_.setFileName(*path);
    }
    // The caption and the recent list stay as they are.
    return trySave(previous);
}

// Any std::exception from save is caught. The name given before the save is reverted and the
// reason is shown, so the caller only sees true or false.
bool ProjectCommands::trySave(const QString& previousName) {
    try {
        document_.save();
        return true;
    } catch (const std::exception& e) {
        document_.setFileName(previousName);
        showError(&window_, QString::fromUtf8(e.what()));
        return false;
    }
}

void ProjectCommands::newProject() {
    if (!askSaveChanges(QStringLiteral("New Project")))
        return;
    // The open project is replaced with an empty store, and the modified flag is cleared
    // afterwards so the new project counts as unchanged.
    document_.replaceStore(std::make_unique<ProjectStore>());
    recent_.dropMissing();
    window_.setWindowTitle(QLatin1String(kWindowCaption));
    document_.setModified(false);
    window_.setStatusText(1, QString());
}

void ProjectCommands::openProject() {
    if (!askSaveChanges(QStringLiteral("Open Project")))
        return;
    const std::optional<QString> path = dialogs_.chooseProjectToOpen();
    if (!path)
        return; // a save made by the prompt stands
    openPath(*path, QStringLiteral(" - "));
}

void ProjectCommands::reopenProject(const QString& path) {
    // The file is checked before the save prompt, so a vanished file is dropped from the recent
    // list without asking to save anything.
    if (!QFileInfo(path).isFile()) {
        showError(&window_, kCannotFindProject);
        recent_.remove(path);
        return;
    }
    if (!askSaveChanges(QStringLiteral("Open Project")))
        return;
    openPath(path, QStringLiteral(" -"));
}

bool ProjectCommands::openPath(const QString& path, const QString& captionSeparator) {
    // The window stays busy for the whole open, while the inner cursor scope ends before any error
    // message is shown.
    MainWindow::BusyScope busyWindow(window_);
    std::unique_ptr<ProjectStore> store;
    QString error;
    {
        BusyCursor busy;
        // Lets the busy cursor paint before the read blocks the loop.
        letPaint();
        try {
            // On a throw, store stays null and error carries the text that the branch below shows.
            store = ProjectDocument::readProject(path);
        } catch (const std::exception& e) {
            error = openProjectError(path, e);
        }
    }
    if (!store) {
        // The open project stays as it was; the busy cursor is gone before the message shows.
        showError(&window_, error);
        return false;
    }
    // A second busy cursor covers the swap and the filling of the editor, which can take long on a
    // big list.
    BusyCursor busy;
    document_.replaceStore(std::move(store));
    loadProjectIntoEditor();
    finishOpening(
        captionWithFile(QLatin1String(kWindowCaption), captionSeparator, document_.fileName()));
    return true;
}

void ProjectCommands::finishOpening(const QString& caption) {
    window_.setWindowTitle(caption);
    recent_.add(document_.fileName());
    // An empty project shows no slide, so slide 0 is only asked for when there is one.
    if (document_.slideCount() > 0)
        window_.showSlide(0);
    // Cleared after loading and showing the first slide, so the freshly opened project reads as
    // unchanged.
    document_.setModified(false);
    reportMissing();
}

void ProjectCommands::loadProjectIntoEditor() {
    // Throttles repaints: the status text is set for every path, but events run only for the first
    // path and then once 30 ms have passed. Paths at 0, 10 and 35 ms paint at 0 and 35.
    QElapsedTimer sincePaint;
    sincePaint.start();
    bool first = true;
    missing_ = document_.loadSlideList([&](const QByteArray& path) {
        window_.setStatusText(1, QStringLiteral("Loading ") + QString::fromUtf8(path));
        if (first || sincePaint.elapsed() >= kPaintIntervalMs) {
            letPaint();
            sincePaint.restart();
            first = false;
        }
    });
    window_.setStatusText(1, QStringLiteral("Loading completed."));
}

void ProjectCommands::reportMissing() {
    // Taking the value empties missing_, so each load's list is reported at most once.
    const ProjectDocument::Missing missing = std::exchange(missing_, {});
    if (missing.isEmpty())
        return;
    QStringList lines, pictures;
    for (const QByteArray& path : missing.music)
        lines.append(QString::fromUtf8(path));
    for (const QByteArray& name : missing.slides)
        pictures.append(QString::fromUtf8(name));
    // Music files come first, then pictures; only the pictures are handed to the locator.
    lines += pictures;
    // Pushes an arrow over any busy cursor still set, and the arrow is restored away once the
    // report closes.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor); // the report is answered, not waited on
    ShowDeletedDialog report(lines, &window_);
    report.setLocator(pictures, [this](QWidget* over) { return locatePictures(over); });
    report.exec();
    QGuiApplication::restoreOverrideCursor();
}

QStringList ProjectCommands::locatePictures(QWidget* report) {
    QFileDialog dialog(report, QStringLiteral("Locate Pictures"));
    dialog.setObjectName(QStringLiteral("dlgLocateFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Like the other pictures' dialogs: the Pictures folder, then the last folder used.
    const QStringList chosen = dialogs_.folders().choose(dialog, FolderMemory::Kind::Pictures);
    // A cancelled folder dialog gives an empty list and no message.
    if (chosen.isEmpty())
        return {};
    const QString folder = chosen.constFirst();
    QStringList found;
    // Only the file name part of each found path is returned, which matches the names the report
    // shows.
    for (const QByteArray& path : document_.locatePictures(folder))
        found.append(QString::fromUtf8(schema::fileNamePart(path)));
    // When nothing was found, the empty list is returned after the message.
    if (found.isEmpty()) {
        showMessage(report, QStringLiteral("None of the missing pictures is in \"%1\".")
                                .arg(QDir::toNativeSeparators(folder)));
        return found;
    }
    // The first slide shows once the list holds one again.
    if (window_.selection().currentSlide().isEmpty())
        window_.showSlide(0);
    return found;
}

void ProjectCommands::saveProject() {
    // A named project is saved under its own name, so a failure leaves the name unchanged; the
    // caption and recent list stay as they are.
    if (!document_.fileName().isEmpty()) {
        trySave(document_.fileName());
    } else if (const std::optional<QString> path = dialogs_.chooseProjectToSave()) {
        document_.setFileName(*path);
        // An empty previous name means a failed first save leaves the project unnamed. The caption
        // and recent list change only on success.
        if (trySave(QString())) {
            window_.setWindowTitle(
                captionWithFile(kSavedCaptionPrefix, QStringLiteral(" -"), *path));
            recent_.add(*path);
        }
    }
}

void ProjectCommands::saveProjectAs() {
    const QString previous = document_.fileName();
    // The dialog starts from the current name, and a failure puts that name back.
    const std::optional<QString> path = dialogs_.chooseProjectToSave(previous);
    if (!path)
        return;
    document_.setFileName(*path);
    if (trySave(previous)) {
        window_.setWindowTitle(captionWithFile(kSavedCaptionPrefix, QStringLiteral(" -"), *path));
        recent_.add(*path);
    }
}

void ProjectCommands::exitProgram() {
    // The prompt appears only with unsaved changes; a cancel keeps the program running.
    if (document_.isModified() && !askSaveChanges(QStringLiteral("Exit Program")))
        return;
    window_.closeConfirmed();
}

} // namespace velmix
