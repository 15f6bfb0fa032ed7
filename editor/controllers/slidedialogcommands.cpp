#include "editor/controllers/slidedialogcommands.h"

#include "document/projectdocument.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/controllers/canvascommands.h"
#include "editor/dialogs/aligndialog.h"
#include "editor/dialogs/dialogchoices.h"
#include "editor/frame/editorsettings.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"

namespace velmix {

SlideDialogCommands::SlideDialogCommands(MainWindow& window, ProjectDocument& document,
                                         CanvasCommands& canvas)
    : QObject(&window), window_(window), document_(document), canvas_(canvas) {
    window_.setHandler(Command::ProjectProperties, [this] { editProjectOptions(); });
    window_.setHandler(Command::Music, [this] { editMusic(); });
    window_.setHandler(Command::CaptionProperties, [this] { editCaption(); });
    window_.setHandler(Command::ImageProperties, [this] { editImage(); });
    window_.setHandler(Command::BackgroundProperties, [this] { editBackground(); });
    window_.setHandler(Command::Align, [this] { align(); });
}

ScopeSlides SlideDialogCommands::scopeSlides() const {
    ScopeSlides slides;
    slides.current = canvas_.currentSlide();
    slides.all = document_.slides();
    slides.selected = window_.selection().selectedSlides();
    return slides;
}

FolderMemory SlideDialogCommands::folders() const {
    return FolderMemory(settings_ ? &settings_->settings() : nullptr);
}

// Each dialog closes before the document is written: what it returns is applied after it.

void SlideDialogCommands::editProjectOptions() {
    if (const auto options = askProjectOptions(&window_, readProjectOptions(document_.store())))
        document_.setProjectOptions(*options);
}

void SlideDialogCommands::editMusic() {
    if (const auto music =
            askMusic(&window_, readMusicSettings(document_.store()), openTrack_, folders()))
        document_.setMusicSettings(*music);
}

// The canvas reads the current slide again whenever the document reports it changed, so a slide
// outside the scope keeps showing its own settings.

void SlideDialogCommands::editCaption() {
    if (canvas_.currentSlide().isEmpty())
        return;
    const auto chosen = askSlideCaption(&window_, canvas_.canvas()->caption());
    if (!chosen)
        return;
    const ScopeSlides slides = scopeSlides();
    // The current slide takes the caption with its text, the slides of the scope the rest.
    document_.setCaption(chosen->scope, slides.inScope(chosen->scope), chosen->caption,
                         slides.current);
}

void SlideDialogCommands::editImage() {
    const QByteArray current = canvas_.currentSlide();
    if (current.isEmpty())
        return;
    const auto chosen = askSlideImage(&window_, canvas_.canvas()->pictureBox(),
                                      readPicturePositioning(document_.store(), current));
    if (!chosen)
        return;
    // The placement mode goes with the rest of the settings, to the slides of the scope only: a
    // current slide outside it keeps the placement its stored bounds belong to.
    document_.setPictureBox(chosen->scope, scopeSlides().inScope(chosen->scope), chosen->box,
                            chosen->positioning);
}

void SlideDialogCommands::editBackground() {
    if (canvas_.currentSlide().isEmpty())
        return;
    const auto chosen = askSlideBackground(&window_, canvas_.canvas()->background(), folders());
    if (!chosen)
        return;
    document_.setBackground(chosen->scope, scopeSlides().inScope(chosen->scope),
                            chosen->background);
}

void SlideDialogCommands::align() {
    AlignDialog dialog(&window_);
    if (dialog.exec() == QDialog::Accepted)
        // The designer centres the control and reports the move, which writes it.
        canvas_.canvas()->designer()->alignSelected(dialog.centerHorizontally(),
                                                    dialog.centerVertically());
}

} // namespace velmix
