#include "tfrmrun.h"

#include "navbar.h"
#include "render/fonts.h"
#include "render/wincolor.h"
#include "slidepanel.h"
#include "slidepicturecache.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/tdmslides.h"
#include "store/text.h"
#include "transitions/transition.h"
#include "transitions/ui/transitioncommands.h"
#include "transitions/ui/transitionrunner.h"

#include <algorithm>
#include <climits>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace velmix {

namespace {

// The message a standalone show gives for a slide whose picture it neither carries nor finds.
const char kImageDataNotFound[] = "Image data not found";

// The largest side of a window of the show's size, unless the screen is larger still.
constexpr int kMaxShowSide = 4096;

} // namespace

TfrmRun::TfrmRun(QWidget* parent)
    : QWidget(parent, Qt::Tool), ProgramFolder(QCoreApplication::applicationDirPath()),
      runner_(std::make_unique<TransitionRunner>()) {
    setObjectName(QStringLiteral("frmRun"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    FontSpec tahoma;
    tahoma.name = "Tahoma";
    tahoma.size = 8;
    setFont(render::toQFont(tahoma));

    pnlSlide = new SlidePanel(this);
    pnlNavBar = new NavBar(this);
    pnlNavBar->hide();
    btnFirst = pnlNavBar->btnFirst;
    btnPrevious = pnlNavBar->btnPrevious;
    btnPause = pnlNavBar->btnPause;
    btnNext = pnlNavBar->btnNext;
    btnLast = pnlNavBar->btnLast;
    btnStop = pnlNavBar->btnStop;
    connect(btnFirst, &QToolButton::clicked, this, [this] { btnFirstClick(); });
    connect(btnPrevious, &QToolButton::clicked, this, [this] { btnPreviousClick(); });
    connect(btnPause, &QToolButton::clicked, this, [this] { btnPauseClick(); });
    connect(btnNext, &QToolButton::clicked, this, [this] { btnNextClick(); });
    connect(btnLast, &QToolButton::clicked, this, [this] { btnLastClick(); });
    connect(btnStop, &QToolButton::clicked, this, [this] { btnStopClick(); });

    // Started by FormShow once Slides exists, so no tick can come before there is a show.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    EndProgram = [] { QCoreApplication::exit(0); };
}

TfrmRun::~TfrmRun() {
    // Decodes still running read the store; they end before the window lets go of it.
    cache_.reset();
}

// ---- settings --------------------------------------------------------------------------------

bool TfrmRun::fullScreen() const {
    return Store && schema::read(*Store, schema::kGlobal, schema::Width) == schema::kFullScreen;
}

QSize TfrmRun::showSize() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = s ? s->geometry().size() : QSize(800, 600);
    if (!Store)
        return QSize(schema::Width.def, schema::Height.def);
    // The options dialog writes sizes up to 1600 x 1200; a project edited by other hands must
    // not ask for a window (and its transition buffers) of gigabytes, nor one of no size.
    const QSize limit(std::max(kMaxShowSide, 2 * screenSize.width()),
                      std::max(kMaxShowSide, 2 * screenSize.height()));
    return render::showSize(*Store, screenSize).boundedTo(limit).expandedTo(QSize(1, 1));
}

QSize TfrmRun::applyShowSize() {
    // showSize() is the screen's size for a full-screen show.
    const QSize client = showSize();
    if (fullScreen() && isVisible() && !isFullScreen())
        showFullScreen(); // a borderless window whose client area is the whole screen
    resize(client);
    // The window system may apply the size later; the slide is laid out for it now.
    layoutChildren(client);
    return client;
}

void TfrmRun::layoutChildren(QSize client) {
    if (pnlNavBar->isVisibleTo(this)) {
        pnlNavBar->setGeometry(0, client.height() - NavBar::kHeight, client.width(),
                               NavBar::kHeight);
        pnlSlide->setGeometry(0, 0, client.width(), client.height() - NavBar::kHeight);
    } else {
        pnlSlide->setGeometry(0, 0, client.width(), client.height());
    }
}

void TfrmRun::resizeEvent(QResizeEvent*) {
    layoutChildren(size());
}

// ---- the timer -------------------------------------------------------------------------------

void TfrmRun::EnableTimer() {
    // Enabling a running timer leaves its countdown alone; an interval of 0 never fires.
    if (!Timer1->isActive() && Timer1->interval() > 0)
        Timer1->start();
}

void TfrmRun::DisableTimer() {
    Timer1->stop();
}

// ---- window events ---------------------------------------------------------------------------

void TfrmRun::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing again (after a minimise, or when full screen re-creates the window) is no new show.
    if (shown_ || !Store)
        return;
    FormShow();
    if (!isFullScreen()) {
        // Centred on the screen, at the size the show asks for.
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void TfrmRun::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmRun::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TfrmRun::keyReleaseEvent(QKeyEvent* event) {
    // Keys act when released: a key held down changes the slide once.
    if (event->isAutoRepeat())
        return;
    FormKeyUp(event->key());
}

void TfrmRun::FormShow() {
    pnlSlide->lblCaption()->hide();
    pnlNavBar->setGradient(Qt::white, darkenLuma(render::winColor(kColorBtnFace), 25));
    const TdmSlides& store = *Store;
    setWindowTitle(decodeText(schema::read(store, schema::kGlobal, schema::ProjectTitle)));

    Effect = createPlayerTransition(store, this);

    music.LoopMusic = schema::read(store, schema::kGlobal, schema::MusicLoop);
    music.SyncMusic = schema::read(store, schema::kGlobal, schema::Synchronize);
    LoadMusic();

    Seconds = schema::read(store, schema::kGlobal, schema::Seconds);
    applyShowSize();
    pnlNavBar->setVisible(schema::read(store, schema::kGlobal, schema::ShowNavBar));
    layoutChildren(size());
    TitleHold = schema::read(store, schema::kGlobal, schema::DisplayTitle);
    Slides = schema::read(store, schema::kGlobal, schema::ImageList);
    CurrentIndex = 0;
    cache_ = std::make_unique<SlidePictureCache>(store, Standalone ? ProgramFolder : QString());

    // A negative or absurd time never fires rather than wrapping round.
    const qint64 interval = qint64(Seconds) * MsPerSecond;
    Timer1->setInterval(interval > 0 && interval <= INT_MAX ? int(interval) : 0);
    shown_ = true;
    EnableTimer();
    if (music.SyncMusic)
        music.MusicIndex = -1;
    if (Standalone) {
        // The first slide comes in once the window is on screen, so its transition is seen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!closed_)
                    ShowSlide(0);
            },
            Qt::QueuedConnection);
    }
}

void TfrmRun::FormActivate() {
    if (!Store)
        return;
    applyShowSize();
}

void TfrmRun::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    DisableTimer();
    music.StopAll();
    // Decodes still under way read the store; the opener may drop it as soon as this returns.
    cache_.reset();
    if (!Standalone && MainForm)
        MainForm->show();
}

// ---- music -----------------------------------------------------------------------------------

void TfrmRun::LoadMusic() {
    music.ProgramFolder = ProgramFolder;
    music.LoadMusic(*Store, Standalone);
}

void TfrmRun::NextTrack() {
    music.NextTrack();
}

// ---- slides ----------------------------------------------------------------------------------

void TfrmRun::loadSlidePicture(const QByteArray& section, const render::PictureBox& box,
                               render::SlidePicture& picture) {
    pictureError_.clear();
    try {
        picture = cache_->take(section, box);
    } catch (const std::exception& e) {
        // The slide is shown without its picture; the show goes on.
        picture = {};
        pictureError_ = QString::fromUtf8(e.what());
        if (pictureError_ == QLatin1String(kImageDataNotFound))
            showImageDataMessage(pictureError_);
    }
}

void TfrmRun::showImageDataMessage(const QString& text) {
    // Not modal: a show running on its timer must not wait for the box to be answered. One box
    // at a time, however often a looping show meets the slide.
    if (imageDataMessage_)
        return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgImageDataNotFound"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    imageDataMessage_ = box;
    box->show();
}

void TfrmRun::ShowSlide(int index) {
    if (!Store || !cache_)
        return;
    EnableTimer();
    if (TitleHold && index == 0)
        DisableTimer(); // the title screen stays until the user moves on
    if (music.SyncMusic)
        music.SlideChanged();
    if (Effect)
        runner_->prepare(*Effect, this, rect());

    render::SlideArea area;
    if (index >= 0 && index < Slides.size()) {
        const QByteArray& section = Slides[index];
        try {
            render::LoadSlideCaption(*Store, section, slide_.caption);
        } catch (const Error&) {
            // A stored font that cannot be read leaves the caption as the reader left it.
        }
        area = render::SlideArea::player(applyShowSize(), pnlNavBar->isVisibleTo(this));
        render::LoadSlideImage(*Store, section, area, slide_.image);
        render::LoadSlideBackground(*Store, section, slide_.background);
        render::SlidePicture picture;
        loadSlidePicture(section, slide_.image, picture);
        pnlSlide->setSlide(slide_, picture);
    } else {
        applyShowSize();
        pnlSlide->clearSlide();
    }

    if (Effect) {
        runner_->execute();
        runner_->release();
    }
    if (index >= 0 && index < Slides.size())
        prefetchAround(index, area);
    emit slideShown(index);
}

void TfrmRun::prefetchAround(int index, const render::SlideArea& area) {
    // Two slides ahead as well as one: when the viewer steps quickly, the next two pictures
    // decode side by side on the two worker threads instead of one after the other.
    const int count = int(Slides.size());
    const int next = (index + 1) % count;
    const int afterNext = (index + 2) % count;
    const int previous = (index + count - 1) % count;
    cache_->retain({Slides[previous], Slides[index], Slides[next], Slides[afterNext]});
    for (int neighbour : {next, afterNext, previous}) {
        if (neighbour == index)
            continue;
        render::PictureBox box;
        render::LoadSlideImage(*Store, Slides[neighbour], area, box);
        cache_->prefetch(Slides[neighbour], box);
    }
}

// ---- stepping --------------------------------------------------------------------------------

int TfrmRun::lastIndex() const {
    return Slides.isEmpty() ? 0 : int(Slides.size()) - 1;
}

void TfrmRun::step(int index, bool fromKey) {
    if (!shown_ || closed_)
        return;
    DisableTimer();
    CurrentIndex = index;
    ShowSlide(CurrentIndex);
    // Every step starts a full display time for the new slide, on the title screen and while
    // paused too.
    EnableTimer();
    // Only a key that lands on the first slide ends the title screen's holding, for good.
    if (fromKey && TitleHold && CurrentIndex == 0)
        TitleHold = false;
}

void TfrmRun::Timer1Timer() {
    if (!shown_ || closed_)
        return;
    ++CurrentIndex;
    if (CurrentIndex < Slides.size()) {
        ShowSlide(CurrentIndex);
    } else if (schema::read(*Store, schema::kGlobal, schema::Restart)) {
        CurrentIndex = 0;
        ShowSlide(0);
    } else if (Standalone) {
        DisableTimer();
        music.StopAll();
        EndProgram();
    } else {
        close();
    }
}

void TfrmRun::FormKeyUp(int key) {
    switch (key) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Space:
    case Qt::Key_Right:
        step(CurrentIndex + 1 >= Slides.size() ? 0 : CurrentIndex + 1, true);
        break;
    case Qt::Key_Left:
        step(CurrentIndex - 1 < 0 ? lastIndex() : CurrentIndex - 1, true);
        break;
    default:
        break;
    }
}

void TfrmRun::btnFirstClick() {
    step(0, false);
}

void TfrmRun::btnPreviousClick() {
    step(CurrentIndex - 1 < 0 ? lastIndex() : CurrentIndex - 1, false);
}

void TfrmRun::btnPauseClick() {
    if (btnPause->isChecked()) {
        DisableTimer();
        btnPause->setToolTip(QStringLiteral("Continue"));
    } else {
        EnableTimer();
        btnPause->setToolTip(QStringLiteral("Pause"));
    }
}

void TfrmRun::btnNextClick() {
    step(CurrentIndex + 1 >= Slides.size() ? 0 : CurrentIndex + 1, false);
}

void TfrmRun::btnLastClick() {
    step(lastIndex(), false);
}

void TfrmRun::btnStopClick() {
    close();
}

} // namespace velmix
