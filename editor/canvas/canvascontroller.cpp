#include "editor/canvas/canvascontroller.h"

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

CanvasController::CanvasController(CanvasView* view, StoreAccess store, QObject* parent)
    : QObject(parent), view_(view), store_(std::move(store)) {
    view_->hide();
    connect(view_->canvas()->designer(), &SlideDesigner::controlMoved, this,
            [this](SlideCanvas::Control control) { writeMove(int(control)); });
}

void CanvasController::sizeFromProject() {
    const TdmSlides* store = store_();
    const int width = store ? schema::read(*store, schema::kGlobal, schema::Width) : 800;
    const int height = store ? schema::read(*store, schema::kGlobal, schema::Height) : 600;
    view_->sizeSlidePanel(width, height);
}

void CanvasController::showSlide(const QString& path) {
    TdmSlides* store = store_();
    if (!store)
        return;
    SlideCanvas* canvas = view_->canvas();
    {
        ShowingSlide guard(view_);
        const QByteArray section = path.toUtf8();
        // A new caption for every slide, from its own keys only.
        canvas->caption() = render::Caption();
        currentSlide_ = path;
        sizeFromProject();
        view_->show();
        render::LoadSlideBackground(*store, section, canvas->background());
        emit statusChanged();
        render::LoadSlideImage(*store, section, render::SlideArea::canvas(canvas->showSize()),
                               canvas->pictureBox());
        render::LoadSlideCaption(*store, section, canvas->caption());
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
            picture =
                render::LoadSlidePicture(*store_(), currentSlide_.toUtf8(), canvas->pictureBox());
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
    TdmSlides* store = store_();
    if (currentSlide_.isEmpty() || !store) {
        emit statusChanged();
        return;
    }
    SlideCanvas* canvas = view_->canvas();
    const QByteArray section = currentSlide_.toUtf8();
    render::LoadSlideBackground(*store, section, canvas->background());
    render::LoadSlideCaption(*store, section, canvas->caption());
    render::LoadSlideImage(*store, section, render::SlideArea::canvas(canvas->showSize()),
                           canvas->pictureBox());
    loadPicture();
    canvas->slideChanged();
    emit statusChanged();
}

void CanvasController::writeMove(int control) {
    TdmSlides* store = store_();
    if (currentSlide_.isEmpty() || !store)
        return; // nothing on the canvas to write to
    SlideCanvas* canvas = view_->canvas();
    const QByteArray section = currentSlide_.toUtf8();
    switch (SlideCanvas::Control(control)) {
    case SlideCanvas::Control::Picture: {
        saveMovedPicture(*store, section, canvas->pictureBox().bounds);
        // A box grown past the decoded picture is decoded again, so it stays sharp.
        const render::SlidePicture& picture = canvas->picture();
        const QRect drawn = render::pictureRect(canvas->pictureBox(), picture.size);
        if (!picture.isNull() &&
            (drawn.width() > picture.image.width() || drawn.height() > picture.image.height()) &&
            picture.image.size() != picture.size)
            loadPicture();
        break;
    }
    case SlideCanvas::Control::Caption:
        saveSlideCaption(*store, section, canvas->caption(), true);
        break;
    case SlideCanvas::Control::Panel:
    case SlideCanvas::Control::None:
        return; // the panel is locked
    }
    emit statusChanged();
}

} // namespace velmix
