#include "editor/slidedialogcommands.h"

#include "document/projectdocument.h"
#include "editor/canvas/canvascontroller.h"
#include "editor/canvas/canvasview.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/dialogs/aligndialog.h"
#include "editor/dialogs/dialogcommands.h"
#include "editor/mainwindow.h"
#include "editor/slideselection.h"

namespace velmix {

namespace {

ChangeSlide changeSlideOf(ProjectDocument& document) {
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

SlideDialogCommands::SlideDialogCommands(MainWindow& window, ProjectDocument& document)
    : QObject(&window), window_(window), document_(document) {
    window_.setHandler(QStringLiteral("mnuEditProjectProps"), [this] { editProjectOptions(); });
    window_.setHandler(QStringLiteral("Music1"), [this] { editMusic(); });
    window_.setHandler(QStringLiteral("mnuEditCaptionProps"), [this] { editCaption(); });
    window_.setHandler(QStringLiteral("mnuEditImageProps"), [this] { editImage(); });
    window_.setHandler(QStringLiteral("mnuEditBackground"), [this] { editBackground(); });
    window_.setHandler(QStringLiteral("mnuEditAlign"), [this] { align(); });
}

void SlideDialogCommands::setCanvas(CanvasController* canvas) {
    canvas_ = canvas;
    if (!canvas_)
        return;
    SlideDesigner* designer = canvas_->view()->canvas()->designer();
    connect(designer, &SlideDesigner::controlDoubleClicked, this,
            &SlideDialogCommands::editControl);
    connect(designer, &SlideDesigner::propertiesRequested, this, &SlideDialogCommands::editControl);
    connect(designer, &SlideDesigner::alignRequested, this, &SlideDialogCommands::align);
    connect(designer, &SlideDesigner::selectionChanged, &window_, &MainWindow::updateStatus);
    window_.setAlignRule([designer] {
        const auto selected = designer->selected();
        return designer->isActive() && (selected == SlideCanvas::Control::Picture ||
                                        selected == SlideCanvas::Control::Caption);
    });
}

SlideCanvas* SlideDialogCommands::canvas() const {
    return canvas_ ? canvas_->view()->canvas() : nullptr;
}

ScopeSlides SlideDialogCommands::scopeSlides() const {
    ScopeSlides slides;
    slides.current = canvas_ ? canvas_->currentSlide().toUtf8() : QByteArray();
    slides.all = document_.slides();
    for (int index : window_.selection().selected())
        if (index >= 0 && index < slides.all.size())
            slides.selected << slides.all[index];
    return slides;
}

void SlideDialogCommands::showCurrentSlideAgain() {
    // Lays the canvas out again from the store: the show size, and the current slide as it is
    // stored now (a slide outside the scope shows its own settings still).
    if (canvas_)
        canvas_->showSizeChanged();
    else
        window_.sizeSlidePanelForProject();
    window_.updateStatus();
}

void SlideDialogCommands::editProjectOptions() {
    velmix::editProjectOptions(&window_, document_.store(), changeShowSettingsOf(document_));
    // Confirmed or not: the panel follows the stored show size.
    showCurrentSlideAgain();
}

void SlideDialogCommands::editMusic() {
    velmix::editMusic(&window_, document_.store(), changeShowSettingsOf(document_), openTrack_);
    window_.updateStatus();
}

void SlideDialogCommands::editCaption() {
    SlideCanvas* c = canvas();
    if (!c || canvas_->currentSlide().isEmpty())
        return;
    if (editSlideCaption(&window_, c->caption(), scopeSlides(), changeSlideOf(document_)))
        showCurrentSlideAgain();
    window_.updateStatus();
}

void SlideDialogCommands::editImage() {
    SlideCanvas* c = canvas();
    if (!c || canvas_->currentSlide().isEmpty())
        return;
    if (editSlideImage(&window_, document_.store(), c->pictureBox(), scopeSlides(),
                       changeSlideOf(document_)))
        showCurrentSlideAgain();
    window_.updateStatus();
}

void SlideDialogCommands::editBackground() {
    SlideCanvas* c = canvas();
    if (!c || canvas_->currentSlide().isEmpty())
        return;
    if (editSlideBackground(&window_, c->background(), scopeSlides(), changeSlideOf(document_)))
        showCurrentSlideAgain();
    window_.updateStatus();
}

void SlideDialogCommands::align() {
    SlideCanvas* c = canvas();
    if (!c)
        return;
    AlignDialog dialog(&window_);
    if (dialog.exec() == QDialog::Accepted)
        // The designer centres the control and reports the move, which writes it.
        c->designer()->alignSelected(dialog.centerHorizontally(), dialog.centerVertically());
    window_.updateStatus();
}

void SlideDialogCommands::editControl(SlideCanvas::Control control) {
    switch (control) {
    case SlideCanvas::Control::Panel:
        editBackground();
        break;
    case SlideCanvas::Control::Picture:
        editImage();
        break;
    case SlideCanvas::Control::Caption:
        editCaption();
        break;
    case SlideCanvas::Control::None:
        break;
    }
}

} // namespace velmix
