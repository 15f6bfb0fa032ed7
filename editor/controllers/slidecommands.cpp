/*
 * Builds the canvas and slide-list controllers and wires the main window to them. The slide-list
 * entries of the window call SlideListCommands. The designer's selection drives the align rule and
 * the status bar, and its double-click, "Properties..." and "Align..." requests run window
 * entries, so the same handlers run as from the menus.
 */
#include "editor/controllers/slidecommands.h"

#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/controllers/canvascommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/frame/mainwindow.h"
#include "editor/strip/slidestrip.h"

#include <optional>

namespace velmix {

namespace {

// The property entry of the window that edits a canvas control.
std::optional<Command> propertiesEntry(SlideCanvas::Control control) {
    // Maps the control under the pointer to the window entry whose dialog edits it.
    switch (control) {
    case SlideCanvas::Control::Panel:
        return Command::BackgroundProperties;
    case SlideCanvas::Control::Picture:
        return Command::ImageProperties;
    case SlideCanvas::Control::Caption:
        return Command::CaptionProperties;
    // With no control, no entry is returned, so a double-click on empty space does nothing.
    case SlideCanvas::Control::None:
        break;
    }
    return std::nullopt;
}

} // namespace

SlideCommands::SlideCommands(MainWindow& window, ProjectDocument& document) : QObject(&window) {
    // The canvas controller is made first, because the slide-list controller takes it to show
    // slides.
    canvas_ = new CanvasCommands(window, document, new SlideCanvas);
    slides_ = new SlideListCommands(window, document, new SlideStrip(window.selection()), canvas_);
    // The handlers capture this pointer rather than this object, so they only need the list
    // controller to stay alive.
    SlideListCommands* s = slides_;
    window.setHandler(Command::AddSlide, [s] { s->addSlides(); });
    window.setHandler(Command::AddSlidesFromDirectory, [s] { s->addSlidesFromDirectory(); });
    window.setHandler(Command::DeleteSlides, [s] { s->deleteSelected(); });
    window.setHandler(Command::SelectAll, [s] { s->selectAll(); });
    window.setHandler(Command::FirstSlide, [s] { s->showFirst(); });
    window.setHandler(Command::PreviousSlide, [s] { s->showPrevious(); });
    window.setHandler(Command::NextSlide, [s] { s->showNext(); });
    window.setHandler(Command::LastSlide, [s] { s->showLast(); });

    SlideDesigner* d = designer();
    // "Align..." is enabled only while the designer is active with a picture or caption selected;
    // a selected panel leaves it disabled.
    window.setAlignRule([d] {
        return d->isActive() && (d->selected() == SlideCanvas::Control::Picture ||
                                 d->selected() == SlideCanvas::Control::Caption);
    });
    connect(d, &SlideDesigner::selectionChanged, &window, &MainWindow::updateStatus);
    // Double-click and "Properties..." open the control's dialog; "Align..." the alignment.
    auto openProperties = [&window](SlideCanvas::Control control) {
        // Runs the window entry rather than a dialog directly, so the entry's installed handler
        // does the work.
        if (const std::optional<Command> entry = propertiesEntry(control))
            window.trigger(*entry);
    };
    connect(d, &SlideDesigner::controlDoubleClicked, &window, openProperties);
    connect(d, &SlideDesigner::propertiesRequested, &window, openProperties);
    connect(d, &SlideDesigner::alignRequested, &window,
            [&window] { window.trigger(Command::Align); });
}

SlideStrip* SlideCommands::strip() const {
    return slides_->strip();
}

SlideCanvas* SlideCommands::canvas() const {
    return canvas_->canvas();
}

SlideDesigner* SlideCommands::designer() const {
    return canvas_->canvas()->designer();
}

} // namespace velmix
