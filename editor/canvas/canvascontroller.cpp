#include "editor/canvas/canvascontroller.h"

#include "document/projectdocument.h"
#include "document/slidewriters.h"
#include "editor/canvas/canvasview.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "store/schema.h"

#include <QFileInfo>

namespace velmix {

namespace {

// Switches the window's painting and the designer off for the length of a slide change and
// back on however it ends, so the canvas never shows a half-built slide.
class ShowingSlide {
public:
    explicit ShowingSlide(CanvasView* view) : view_(view) {
        view_->canvas()->designer()->setActive(false);
        view_->setUpdatesEnabled(false);
    }
    ~ShowingSlide() {
        view_->canvas()->designer()->setActive(true);
        view_->setUpdatesEnabled(true);
    }

private:
    CanvasView* view_;
};

} // namespace

CanvasController::CanvasController(CanvasView* view, ProjectDocument* document, QObject* parent)
    : QObject(parent), view_(view), document_(document) {
    view_->hide();
    // New and Open: nothing of the old project stays on the canvas.
    connect(document_, &ProjectDocument::aboutToReplaceStore, this, [this] {
        clearCurrentSlide();
        hideCanvas();
    });
    connect(view_->canvas()->designer(), &SlideDesigner::controlMoved, this,
            [this](SlideCanvas::Control control) { writeMove(int(control)); });
}

void CanvasController::sizeFromProject() {
    const ProjectStore& store = document_->store();
    const int width = schema::read(store, schema::kGlobal, schema::Width);
    const int height = schema::read(store, schema::kGlobal, schema::Height);
    view_->sizeSlidePanel(width, height);
}

void CanvasController::showSlide(const QString& path) {
    const ProjectStore& store = document_->store();
    SlideCanvas* canvas = view_->canvas();
    {
        ShowingSlide guard(view_);
        const QByteArray section = path.toUtf8();
        // A new caption for every slide, from its own keys only.
        canvas->caption() = render::Caption();
        currentSlide_ = path;
        sizeFromProject();
        view_->show();
        render::loadSlideBackground(store, section, canvas->background());
        emit statusChanged();
        render::loadPictureBox(store, section, render::SlideArea::canvas(canvas->showSize()),
                               canvas->pictureBox());
        render::loadSlideCaption(store, section, canvas->caption());
        // Decoded after the box is placed, at the size it is drawn.
        loadPicture();
        canvas->slideChanged();
    }
    emit slideShown(QString::fromUtf8(schema::fileNamePart(path.toUtf8())));
}

void CanvasController::loadPicture() {
    SlideCanvas* canvas = view_->canvas();
    pictureError_.clear();
    render::SlidePicture picture;
    // Only a regular file is opened: a pipe or device under a picture's name would block.
    if (!QFileInfo(currentSlide_).isFile()) {
        pictureError_ = QStringLiteral("The picture \"%1\" cannot be found").arg(currentSlide_);
    } else {
        try {
            picture = render::loadSlidePicture(document_->store(), currentSlide_.toUtf8(),
                                               canvas->pictureBox());
        } catch (const Error& e) {
            pictureError_ = QString::fromUtf8(e.what());
        }
    }
    canvas->setPicture(picture);
}

void CanvasController::clearCurrentSlide() {
    currentSlide_.clear();
}

void CanvasController::hideCanvas() {
    view_->canvas()->designer()->setActive(false);
    view_->hide();
}

void CanvasController::showSizeChanged() {
    sizeFromProject();
    const ProjectStore& store = document_->store();
    if (currentSlide_.isEmpty()) {
        emit statusChanged();
        return;
    }
    SlideCanvas* canvas = view_->canvas();
    const QByteArray section = currentSlide_.toUtf8();
    render::loadSlideBackground(store, section, canvas->background());
    render::loadSlideCaption(store, section, canvas->caption());
    render::loadPictureBox(store, section, render::SlideArea::canvas(canvas->showSize()),
                           canvas->pictureBox());
    loadPicture();
    canvas->slideChanged();
    emit statusChanged();
}

void CanvasController::writeMove(int control) {
    if (currentSlide_.isEmpty())
        return; // nothing on the canvas to write to
    SlideCanvas* canvas = view_->canvas();
    const QByteArray section = currentSlide_.toUtf8();
    switch (SlideCanvas::Control(control)) {
    case SlideCanvas::Control::Picture: {
        const QRect bounds = canvas->pictureBox().bounds;
        document_->changeSlide(
            section, [&](ProjectStore& store) { saveMovedPicture(store, section, bounds); });
        // A box grown past the decoded picture is decoded again, so it stays sharp.
        const render::SlidePicture& picture = canvas->picture();
        const QRect drawn = render::pictureRect(canvas->pictureBox(), picture.size);
        if (!picture.isNull() && picture.image.size() != picture.size &&
            (drawn.width() > picture.image.width() || drawn.height() > picture.image.height()))
            loadPicture();
        break;
    }
    case SlideCanvas::Control::Caption: {
        const render::Caption caption = canvas->caption();
        document_->changeSlide(
            section, [&](ProjectStore& store) { saveSlideCaption(store, section, caption, true); });
        break;
    }
    case SlideCanvas::Control::Panel:
    case SlideCanvas::Control::None:
        return; // the panel is locked
    }
    emit statusChanged();
}

} // namespace velmix
