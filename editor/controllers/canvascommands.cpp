#include "editor/controllers/canvascommands.h"

#include "document/projectdocument.h"
#include "document/slidewriters.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "player/slidepicturecache.h"
#include "render/picturedecoder.h"
#include "render/slidepainter.h"
#include "store/errors.h"
#include "store/projectstore.h"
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

CanvasCommands::CanvasCommands(MainWindow& window, ProjectDocument& document, SlideCanvas* canvas)
    : QObject(&window), window_(window), document_(document), canvas_(canvas),
      noStore_(std::make_unique<ProjectStore>()),
      pictures_(std::make_unique<SlidePictureCache>(*noStore_, QString())) {
    window_.setSlidePanel(canvas_);
    // A burst of zoom steps decodes once, after the last.
    redecode_.setSingleShot(true);
    redecode_.setInterval(150);
    connect(&redecode_, &QTimer::timeout, this, [this] {
        if (!currentSlide().isEmpty())
            loadPicture();
    });
    // Steps that stop leave the slide reached drawn from its thumbnail: decoded now.
    settle_.setSingleShot(true);
    settle_.setTimerType(Qt::PreciseTimer); // never before the steps count as stopped
    settle_.setInterval(150);
    connect(&settle_, &QTimer::timeout, this, &CanvasCommands::decodeSettled);
    // The settled slide's decode runs on a worker; the window stays responsive meanwhile.
    settledDecoded_.setInterval(10);
    connect(&settledDecoded_, &QTimer::timeout, this, [this] {
        if (!pictures_->isIdle())
            return;
        settledDecoded_.stop();
        if (thumbnailShown_ && !currentSlide().isEmpty()) {
            loadPicture(); // finds the decode done
            showPictureStatus();
        }
    });
    connect(canvas_, &SlideCanvas::viewChanged, this, &CanvasCommands::followZoom);
    connect(canvas_->designer(), &SlideDesigner::controlMoved, this,
            [this](SlideCanvas::Control control, bool nudge, bool sized) {
                writeMove(int(control), nudge, sized);
            });
    // New and Open: the designer rests until a slide of the new project is shown.
    connect(&document_, &ProjectDocument::aboutToReplaceStore, this,
            [this] { canvas_->designer()->setActive(false); });
    // A new project shows no slide of the earlier one; its show size sizes the panel.
    connect(&document_, &ProjectDocument::storeReplaced, this, [this] {
        hideCanvas();
        window_.sizeSlidePanelForProject();
    });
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

CanvasCommands::~CanvasCommands() = default;

QByteArray CanvasCommands::currentSlide() const {
    return window_.selection().currentSlide();
}

void CanvasCommands::showSlide(const QByteArray& section) {
    showLayers(section, QImage());
    showPictureStatus();
}

void CanvasCommands::stepToSlide(const QByteArray& section, const QImage& thumbnail) {
    // A step while the slide reached last is still being decoded is a quick one too: that
    // decode is no longer wanted and must not hold this step up.
    const bool quick = (sinceStep_.isValid() && sinceStep_.elapsed() < settle_.interval()) ||
                       settledDecoded_.isActive();
    settledDecoded_.stop(); // its slide is left: the decode ends unwaited for
    showLayers(section, quick ? thumbnail : QImage());
    showPictureStatus();
    // Counted from the end of the step: keys that queued up while it decoded are quick ones.
    sinceStep_.start();
    if (thumbnailShown_)
        settle_.start();
}

void CanvasCommands::decodeSettled() {
    const QByteArray section = currentSlide();
    if (!thumbnailShown_ || section.isEmpty())
        return;
    // Only this picture is wanted now: nothing else decoded ahead is kept, and its decode
    // starts at once unless one is under way already.
    pictures_->retain({section});
    if (!QFileInfo(QString::fromUtf8(section)).isFile()) {
        loadPicture(); // says why, without opening anything
        showPictureStatus();
        return;
    }
    pictures_->prefetch(section, render::decodingBox(canvas_->pictureBox(), canvas_->detail()));
    settledDecoded_.start();
}

void CanvasCommands::setQuickStepInterval(int ms) {
    settle_.setInterval(ms);
}

void CanvasCommands::showLayers(const QByteArray& section, const QImage& thumbnail) {
    ShowingSlide guard(window_, canvas_);
    // A new caption for every slide, from its own keys only.
    canvas_->caption() = render::Caption();
    window_.selection().setCurrentSlide(section);
    window_.sizeSlidePanelForProject();
    window_.scrollBox()->show();
    loadLayers(section);
    // Decoded once the box is placed, at the size it is drawn.
    if (thumbnail.isNull() || !showThumbnail(section, thumbnail))
        loadPicture();
    canvas_->slideChanged();
}

void CanvasCommands::showPictureStatus() {
    // A picture that cannot be read says why there, where its file name would be.
    window_.setStatusText(1, pictureError_.isEmpty()
                                 ? QString::fromUtf8(schema::fileNamePart(currentSlide()))
                                 : pictureError_);
}

bool CanvasCommands::showThumbnail(const QByteArray& section, const QImage& thumbnail) {
    // The picture's own size places it as the decoded picture will be; the header is enough.
    // Only a regular file is opened: a pipe or device under a picture's name would block.
    const QString path = QString::fromUtf8(section);
    if (!QFileInfo(path).isFile())
        return false;
    render::SlidePicture picture;
    try {
        picture.size = render::PictureReader::fromFile(path).size();
    } catch (const Error&) {
        return false;
    }
    picture.image = thumbnail;
    // Drawn by its pixels into the picture's place, whatever screen it was made for.
    picture.image.setDevicePixelRatio(1.0);
    pictureError_.clear();
    canvas_->setPicture(picture);
    canvas_->setPictureError(QString());
    thumbnailShown_ = true;
    return true;
}

void CanvasCommands::loadLayers(const QByteArray& section) {
    const ProjectStore& store = document_.store();
    render::loadSlideBackground(store, section, canvas_->background());
    render::loadPictureBox(store, section, render::SlideArea::canvas(canvas_->showSize()),
                           canvas_->pictureBox());
    render::loadSlideCaption(store, section, canvas_->caption());
}

void CanvasCommands::loadPicture() {
    settle_.stop();
    settledDecoded_.stop();
    thumbnailShown_ = false;
    pictureError_.clear();
    render::SlidePicture picture;
    const QByteArray section = currentSlide();
    // Only a regular file is opened: a pipe or device under a picture's name would block.
    if (!QFileInfo(QString::fromUtf8(section)).isFile()) {
        pictureError_ =
            QStringLiteral("Cannot find the picture \"%1\"").arg(QString::fromUtf8(section));
    } else {
        try {
            picture = pictures_->take(
                section, render::decodingBox(canvas_->pictureBox(), canvas_->detail()));
        } catch (const Error& e) {
            pictureError_ = QString::fromUtf8(e.what());
        }
    }
    decodedDetail_ = canvas_->detail();
    canvas_->setPicture(picture);
    canvas_->setPictureError(pictureError_);
    prefetchNeighbours(section);
}

void CanvasCommands::prefetchNeighbours(const QByteArray& section) {
    const QList<QByteArray>& slides = document_.slides();
    const qsizetype at = slides.indexOf(section);
    QList<QByteArray> kept{section};
    for (qsizetype i : {at + 1, at - 1}) {
        if (at < 0 || i < 0 || i >= slides.size())
            continue;
        const QByteArray& neighbour = slides[i];
        kept << neighbour;
        // Only a regular file: a pipe under a picture's name would hold a worker for ever.
        if (!QFileInfo(QString::fromUtf8(neighbour)).isFile())
            continue;
        render::PictureBox box;
        render::loadPictureBox(document_.store(), neighbour,
                               render::SlideArea::canvas(canvas_->showSize()), box);
        pictures_->prefetch(neighbour, render::decodingBox(box, canvas_->detail()));
    }
    pictures_->retain(kept);
}

void CanvasCommands::followZoom() {
    const render::SlidePicture& picture = canvas_->picture();
    if (currentSlide().isEmpty() || picture.isNull() || picture.image.size() == picture.size)
        return; // nothing decoded smaller than the picture itself
    if (canvas_->detail() > decodedDetail_ * 1.01)
        redecode_.start();
}

void CanvasCommands::hideCanvas() {
    settle_.stop();
    settledDecoded_.stop();
    thumbnailShown_ = false;
    canvas_->designer()->setActive(false);
    window_.hideCanvas();
}

void CanvasCommands::showSizeChanged() {
    window_.sizeSlidePanelForProject();
    if (!currentSlide().isEmpty())
        reloadSlide();
}

void CanvasCommands::reloadSlide() {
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

void CanvasCommands::writeMove(int control, bool nudge, bool sized) {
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
        // Scaled up for the zoom, a pixel of rounding is no reason to decode again.
        const double detail = canvas_->detail();
        const int slack = detail > 1.0 ? 1 : 0;
        if (!picture.isNull() && picture.image.size() != picture.size &&
            (drawn.width() * detail > picture.image.width() + slack ||
             drawn.height() * detail > picture.image.height() + slack))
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
