#include "editor/canvas/canvascontroller.h"

#include "document/projectdocument.h"
#include "document/slidewriters.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/mainwindow.h"
#include "editor/slideselection.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "store/schema.h"

#include <QFileInfo>
#include <QScreen>
#include <QScrollArea>

namespace velmix {

namespace {

// Switches the window's painting and the designer off for the length of a slide change and
// back on however it ends, so the canvas never shows a half-built slide.
class ShowingSlide {
public:
    ShowingSlide(MainWindow& window, SlideCanvas* canvas) : window_(window), canvas_(canvas) {
        canvas_->designer()->setActive(false);
        window_.setUpdatesEnabled(false);
    }
    ~ShowingSlide() {
        canvas_->designer()->setActive(true);
        window_.setUpdatesEnabled(true);
    }
    ShowingSlide(const ShowingSlide&) = delete;
    ShowingSlide& operator=(const ShowingSlide&) = delete;

private:
    MainWindow& window_;
    SlideCanvas* canvas_;
};

} // namespace

CanvasController::CanvasController(MainWindow& window, ProjectDocument& document,
                                   SlideCanvas* canvas)
    : QObject(&window), window_(window), document_(document), canvas_(canvas) {
    window_.setSlidePanel(canvas_);
    connect(canvas_->designer(), &SlideDesigner::controlMoved, this,
            [this](SlideCanvas::Control control, bool nudge, bool sized) {
                writeMove(int(control), nudge, sized);
            });
    // New and Open: the designer rests until a slide of the new project is shown.
    connect(&document_, &ProjectDocument::aboutToReplaceStore, this,
            [this] { canvas_->designer()->setActive(false); });
    // The project options may change the show size: the panel follows.
    connect(&document_, &ProjectDocument::showSettingsChanged, this, [this] {
        if (canvas_->showSize() != render::showSize(document_.store(), canvas_->screen()->size()))
            showSizeChanged();
    });
    // Keys of the slide on the canvas written elsewhere (the property dialogs).
    connect(&document_, &ProjectDocument::slideChanged, this, [this](const QByteArray& section) {
        if (!writing_ && section == currentSlide())
            reloadSlide();
    });
}

QByteArray CanvasController::currentSlide() const {
    return window_.selection().currentSlide();
}

void CanvasController::showSlide(const QByteArray& section) {
    {
        ShowingSlide guard(window_, canvas_);
        // A new caption for every slide, from its own keys only.
        canvas_->caption() = render::Caption();
        window_.selection().setCurrentSlide(section);
        window_.sizeSlidePanelForProject();
        window_.scrollBox()->show();
        loadLayers(section);
        // Decoded once the box is placed, at the size it is drawn.
        loadPicture();
        canvas_->slideChanged();
    }
    // A picture that cannot be read says why there, where its file name would be.
    window_.setStatusText(1, pictureError_.isEmpty()
                                 ? QString::fromUtf8(schema::fileNamePart(section))
                                 : pictureError_);
}

void CanvasController::loadLayers(const QByteArray& section) {
    const ProjectStore& store = document_.store();
    render::loadSlideBackground(store, section, canvas_->background());
    render::loadPictureBox(store, section, render::SlideArea::canvas(canvas_->showSize()),
                           canvas_->pictureBox());
    render::loadSlideCaption(store, section, canvas_->caption());
}

void CanvasController::loadPicture() {
    pictureError_.clear();
    render::SlidePicture picture;
    const QByteArray section = currentSlide();
    // Only a regular file is opened: a pipe or device under a picture's name would block.
    if (!QFileInfo(QString::fromUtf8(section)).isFile()) {
        pictureError_ =
            QStringLiteral("Cannot find the picture \"%1\"").arg(QString::fromUtf8(section));
    } else {
        try {
            picture = render::loadSlidePicture(document_.store(), section, canvas_->pictureBox());
        } catch (const Error& e) {
            pictureError_ = QString::fromUtf8(e.what());
        }
    }
    canvas_->setPicture(picture);
    canvas_->setPictureError(pictureError_);
}

void CanvasController::hideCanvas() {
    canvas_->designer()->setActive(false);
    window_.hideCanvas();
}

void CanvasController::showSizeChanged() {
    window_.sizeSlidePanelForProject();
    if (!currentSlide().isEmpty())
        reloadSlide();
}

void CanvasController::reloadSlide() {
    const QByteArray section = currentSlide();
    if (section.isEmpty())
        return;
    const QSize drawnBefore = canvas_->pictureBox().bounds.size();
    loadLayers(section);
    // The picture is decoded again only when its box changed size.
    if (canvas_->pictureBox().bounds.size() != drawnBefore || canvas_->picture().isNull())
        loadPicture();
    canvas_->slideChanged();
}

void CanvasController::writeMove(int control, bool nudge, bool sized) {
    const QByteArray section = currentSlide();
    if (section.isEmpty())
        return; // nothing on the canvas to write to
    const auto how = nudge ? ProjectDocument::Move::Nudge : ProjectDocument::Move::Drag;
    writing_ = true;
    switch (SlideCanvas::Control(control)) {
    case SlideCanvas::Control::Picture: {
        const QRect bounds = canvas_->pictureBox().bounds;
        document_.movePicture(section, bounds, how, sized);
        // A box grown past the decoded picture is decoded again, so it stays sharp.
        const render::SlidePicture& picture = canvas_->picture();
        const QRect drawn = render::pictureRect(canvas_->pictureBox(), picture.size);
        if (!picture.isNull() && picture.image.size() != picture.size &&
            (drawn.width() > picture.image.width() || drawn.height() > picture.image.height()))
            loadPicture();
        break;
    }
    case SlideCanvas::Control::Caption: {
        document_.moveCaption(section, canvas_->caption(), how, sized);
        break;
    }
    case SlideCanvas::Control::Panel:
    case SlideCanvas::Control::None:
        break; // the panel is locked
    }
    writing_ = false;
}

} // namespace velmix
