/*
 * Connects the slide and project dialogs to the main window's entries: each handler opens a dialog
 * on the document's store or the canvas's controls and hands it a writer that routes its changes
 * through ProjectDocument. The caption, image and background dialogs act on the scope built by
 * scopeSlides (the canvas's slide, the selected slides and all slides) and open only while the
 * canvas shows a slide. Each handler ends with updateStatus, so the slide count and the enabled
 * entries reflect what the dialog changed.
 */
#include "editor/slidedialogcommands.h"

#include "document/projectdocument.h"
#include "editor/canvas/canvascontroller.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/dialogs/aligndialog.h"
#include "editor/dialogs/dialogcommands.h"
#include "editor/mainwindow.h"
#include "editor/slideselection.h"

namespace velmix {

namespace {

ChangeSlide changeSlideOf(ProjectDocument& document) {
    // Captures the document by reference, so the writer must not outlive it; each write lands on
    // the one slide named by its section.
    return [&document](const QByteArray& section, const std::function<void(ProjectStore&)>& write) {
        document.changeSlide(section, write);
    };
}

ChangeSettings changeShowSettingsOf(ProjectDocument& document) {
    return [&document](const std::function<void(ProjectStore&)>& write) {
        document.changeShowSettings(write);
    };
}

} // namespace

SlideDialogCommands::SlideDialogCommands(MainWindow& window, ProjectDocument& document,
                                         CanvasController& canvas)
    : QObject(&window), window_(window), document_(document), canvas_(canvas) {
    window_.setHandler(QStringLiteral("mnuEditProjectProps"), [this] { editProjectOptions(); });
    window_.setHandler(QStringLiteral("Music1"), [this] { editMusic(); });
    window_.setHandler(QStringLiteral("mnuEditCaptionProps"), [this] { editCaption(); });
    window_.setHandler(QStringLiteral("mnuEditImageProps"), [this] { editImage(); });
    window_.setHandler(QStringLiteral("mnuEditBackground"), [this] { editBackground(); });
    window_.setHandler(QStringLiteral("mnuEditAlign"), [this] { align(); });
}

ScopeSlides SlideDialogCommands::scopeSlides() const {
    ScopeSlides slides;
    slides.current = canvas_.currentSlide();
    slides.all = document_.slides();
    // Selection order is kept; indexes outside the list, such as -1 for a slide no longer there,
    // are skipped.
    for (int index : window_.selection().selected())
        if (index >= 0 && index < slides.all.size())
            slides.selected << slides.all[index];
    return slides;
}

void SlideDialogCommands::editProjectOptions() {
    velmix::editProjectOptions(&window_, document_.store(), changeShowSettingsOf(document_));
    // Confirmed or not: the panel takes the stored show size and the slide is laid out again.
    canvas_.showSizeChanged();
    window_.updateStatus();
}

void SlideDialogCommands::editMusic() {
    velmix::editMusic(&window_, document_.store(), changeShowSettingsOf(document_), openTrack_);
    window_.updateStatus();
}

// The canvas reads the current slide again whenever the document reports it changed, so a slide
// outside the scope keeps showing its own settings.

void SlideDialogCommands::editCaption() {
    // With no slide on the canvas there are no controls to read, so nothing opens.
    if (canvas_.currentSlide().isEmpty())
        return;
    editSlideCaption(&window_, canvas_.canvas()->caption(), scopeSlides(),
                     changeSlideOf(document_));
    window_.updateStatus();
}

void SlideDialogCommands::editImage() {
    if (canvas_.currentSlide().isEmpty())
        return;
    editSlideImage(&window_, document_.store(), canvas_.canvas()->pictureBox(), scopeSlides(),
                   changeSlideOf(document_));
    window_.updateStatus();
}

void SlideDialogCommands::editBackground() {
    if (canvas_.currentSlide().isEmpty())
        return;
    editSlideBackground(&window_, canvas_.canvas()->background(), scopeSlides(),
                        changeSlideOf(document_));
    window_.updateStatus();
}

void SlideDialogCommands::align() {
    AlignDialog dialog(&window_);
    // Cancelling skips the alignment, but the status is refreshed either way.
    if (dialog.exec() == QDialog::Accepted)
        // The designer centres the control and reports the move, which writes it.
        canvas_.canvas()->designer()->alignSelected(dialog.centerHorizontally(),
                                                    dialog.centerVertically());
    window_.updateStatus();
}

} // namespace velmix
