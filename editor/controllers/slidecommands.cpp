#include "editor/controllers/slidecommands.h"

#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/controllers/canvascommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/frame/mainwindow.h"
#include "editor/strip/slidestrip.h"

namespace velmix {

namespace {

// The property entry of the window that edits a canvas control.
const char* propertiesEntry(SlideCanvas::Control control) {
    switch (control) {
    case SlideCanvas::Control::Panel:
        return "mnuEditBackground";
    case SlideCanvas::Control::Picture:
        return "mnuEditImageProps";
    case SlideCanvas::Control::Caption:
        return "mnuEditCaptionProps";
    case SlideCanvas::Control::None:
        break;
    }
    return nullptr;
}

} // namespace

SlideCommands::SlideCommands(MainWindow& window, ProjectDocument& document) : QObject(&window) {
    canvas_ = new CanvasController(window, document, new SlideCanvas);
    slides_ = new SlideListController(window, document, new SlideStrip, canvas_);
    SlideListController* s = slides_;
    window.setHandler("mnuEditAddSlide", [s] { s->addSlides(); });
    window.setHandler("AddSlidesFromDirectory1", [s] { s->addSlidesFromDirectory(); });
    window.setHandler("mnuEditDelete", [s] { s->deleteSelected(); });
    window.setHandler("mnuEditSelectAll", [s] { s->selectAll(); });
    window.setHandler("actFirstSlide", [s] { s->showFirst(); });
    window.setHandler("actPreviousSlide", [s] { s->showPrevious(); });
    window.setHandler("actNextSlide", [s] { s->showNext(); });
    window.setHandler("actLastSlide", [s] { s->showLast(); });

    SlideDesigner* d = designer();
    window.setAlignRule([d] {
        return d->isActive() && (d->selected() == SlideCanvas::Control::Picture ||
                                 d->selected() == SlideCanvas::Control::Caption);
    });
    connect(d, &SlideDesigner::selectionChanged, &window, &MainWindow::updateStatus);
    // Double-click and "Properties..." open the control's dialog; "Align..." the alignment.
    auto openProperties = [&window](SlideCanvas::Control control) {
        if (const char* entry = propertiesEntry(control))
            window.trigger(QLatin1String(entry));
    };
    connect(d, &SlideDesigner::controlDoubleClicked, &window, openProperties);
    connect(d, &SlideDesigner::propertiesRequested, &window, openProperties);
    connect(d, &SlideDesigner::alignRequested, &window,
            [&window] { window.trigger(QStringLiteral("mnuEditAlign")); });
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
