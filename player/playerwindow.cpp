#include "playerwindow.h"
#include "store/programfile.h"

#include "effects/motionclock.h"
#include "navbar.h"
#include "player/transitionrunner.h"
#include "render/fonts.h"
#include "render/wincolor.h"
#include "slidemotion.h"
#include "slidepanel.h"
#include "slidepicturecache.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "store/text.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <algorithm>
#include <climits>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace velmix {

namespace {

// The message a standalone show gives for a slide whose picture it neither carries nor finds.
const char kImageDataNotFound[] = "Image data not found";

// The largest side of a window of the show's size, unless the screen is larger still.
constexpr int kMaxShowSide = 4096;

} // namespace

PlayerWindow::PlayerWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), programFolder_(velmix::programFolder()),
      runner_(std::make_unique<TransitionRunner>()) {
    runner_->frameShown = [this](const QImage& frame, double progress) {
        emit transitionFrame(frame, progress);
    };
    runner_->beforeFrame = [this](QImage& from, QImage& to) {
        const QPoint origin = slidePanel_->pos();
        const double now = showTime();
        if (previousMotion_)
            previousMotion_->drawInto(from, origin, now);
        if (motion_)
            motion_->drawInto(to, origin, now);
    };
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    realClock_ = [monotonic] { return double(monotonic->nsecsElapsed()) / 1e6; };
    setObjectName(QStringLiteral("frmRun"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    FontSpec tahoma;
    tahoma.name = "Tahoma";
    tahoma.size = 8;
    setFont(render::toQFont(tahoma));

    slidePanel_ = new SlidePanel(this);
    navBar_ = new NavBar(this);
    navBar_->hide();
    connect(navBar_->firstButton(), &QToolButton::clicked, this, [this] { showFirst(); });
    connect(navBar_->previousButton(), &QToolButton::clicked, this, [this] { showPrevious(); });
    connect(navBar_->pauseButton(), &QToolButton::clicked, this, [this] { togglePause(); });
    connect(navBar_->nextButton(), &QToolButton::clicked, this, [this] { showNext(); });
    connect(navBar_->lastButton(), &QToolButton::clicked, this, [this] { showLast(); });
    connect(navBar_->stopButton(), &QToolButton::clicked, this, [this] { stopShow(); });

    // Started with the first slide, so no tick can come before there is a show.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, [this] { advance(); });

    motionTimer_ = new QTimer(this);
    motionTimer_->setTimerType(Qt::PreciseTimer);
    connect(motionTimer_, &QTimer::timeout, this, [this] { showMotionFrame(); });

    quitHandler_ = [] { QCoreApplication::exit(0); };
}

PlayerWindow::~PlayerWindow() {
    // Decodes still running read the store; they end before the window lets go of it.
    cache_.reset();
}

// ---- settings --------------------------------------------------------------------------------

bool PlayerWindow::fullScreen() const {
    return store_ && schema::read(*store_, schema::kGlobal, schema::Width) == schema::kFullScreen;
}

render::PlayerFrame PlayerWindow::frame() const {
    // Full screen the slide reaches the screen's edges; a window keeps its sunken frame.
    return fullScreen() ? render::PlayerFrame::None : render::PlayerFrame::Sunken;
}

QSize PlayerWindow::showSize() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = s ? s->geometry().size() : QSize(800, 600);
    if (!store_)
        return QSize(schema::Width.def, schema::Height.def);
    // The options dialog writes sizes up to 1600 x 1200; a project edited by other hands must
    // not ask for a window (and its transition buffers) of gigabytes, nor one of no size.
    const QSize limit(std::max(kMaxShowSide, 2 * screenSize.width()),
                      std::max(kMaxShowSide, 2 * screenSize.height()));
    return render::showSize(*store_, screenSize).boundedTo(limit).expandedTo(QSize(1, 1));
}

QSize PlayerWindow::applyShowSize() {
    // showSize() is the screen's size for a full-screen show.
    const QSize client = showSize();
    if (fullScreen() && isVisible() && !isFullScreen())
        showFullScreen(); // a borderless window whose client area is the whole screen
    slidePanel_->setFrame(frame());
    resize(client);
    // The window system may apply the size later; the slide is laid out for it now.
    layoutChildren(client);
    return client;
}

void PlayerWindow::layoutChildren(QSize client) {
    if (navBar_->isVisibleTo(this)) {
        navBar_->setGeometry(0, client.height() - NavBar::kHeight, client.width(), NavBar::kHeight);
        slidePanel_->setGeometry(0, 0, client.width(), client.height() - NavBar::kHeight);
    } else {
        slidePanel_->setGeometry(0, 0, client.width(), client.height());
    }
}

void PlayerWindow::resizeEvent(QResizeEvent*) {
    layoutChildren(size());
}

// ---- the timer -------------------------------------------------------------------------------

void PlayerWindow::resumeTimer() {
    // Enabling a running timer leaves its countdown alone; an interval of 0 never fires.
    if (!timer_->isActive() && timer_->interval() > 0)
        timer_->start();
}

void PlayerWindow::pauseTimer() {
    timer_->stop();
}

void PlayerWindow::pauseShow() {
    if (showClock_.paused())
        return;
    showClock_.pause(realClock_());
    // A moving slide keeps what was left of its time, so that its change out still begins where
    // the frozen motion expects it; a still slide starts its whole time again on Continue.
    pausedRemainingMs_ = motion_ && timer_->isActive() ? std::max(0, timer_->remainingTime()) : -1;
    pauseTimer();
    motionTimer_->stop();
    showMotionFrame(); // the picture stands exactly where the show's clock stopped
}

void PlayerWindow::resumeShow() {
    const bool wasPaused = showClock_.paused();
    showClock_.resume(realClock_());
    const int remaining = pausedRemainingMs_;
    pausedRemainingMs_ = -1;
    if (wasPaused && remaining >= 0 && !timer_->isActive()) {
        // The rest of the slide's time, so the change out still begins as its motion expects;
        // the next slide sets its own interval again.
        timer_->start(remaining);
    } else {
        resumeTimer(); // a still slide, a held title or a waiting slide starts its full time
    }
    if (motion_ && motion_->time(showTime()) < 1.0 && !motionTimer_->isActive())
        motionTimer_->start();
}

void PlayerWindow::applySlideTime(int index) {
    const int seconds =
        index >= 0 && index < slides_.size() ? slideSeconds(*store_, slides_[index]) : seconds_;
    // A negative or absurd time never fires rather than wrapping round.
    const qint64 interval = qint64(seconds) * msPerSecond_;
    const int ms = interval > 0 && interval <= INT_MAX ? int(interval) : 0;
    if (ms == 0)
        timer_->stop();      // a running timer of interval 0 would fire at once, again and again
    timer_->setInterval(ms); // restarts a running timer: the slide's time counts from now
}

int PlayerWindow::slideInterval() const {
    return timer_->interval();
}

TransitionEffect* PlayerWindow::effect() const {
    return changes_ ? changes_->project() : nullptr;
}

TransitionEffect* PlayerWindow::effectInto(int index) const {
    if (!changes_)
        return nullptr;
    if (index < 0 || index >= slides_.size())
        return changes_->project();
    return changes_->into(slides_[index]);
}

// ---- window events ---------------------------------------------------------------------------

void PlayerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing again (after a minimise, or when full screen re-creates the window) is no new show.
    if (shown_ || !store_)
        return;
    startShow();
    if (!isFullScreen()) {
        // Centred on the screen, at the size the show asks for.
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    watchExposure();
}

void PlayerWindow::watchExposure() {
    QWindow* window = windowHandle();
    if (!window || window == exposureWatched_)
        return;
    if (exposureWatched_)
        exposureWatched_->removeEventFilter(this);
    exposureWatched_ = window;
    window->installEventFilter(this);
    if (window->isExposed())
        showFirstSlideSoon();
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == exposureWatched_ && event->type() == QEvent::Expose &&
        exposureWatched_->isExposed())
        showFirstSlideSoon();
    return QWidget::eventFilter(watched, event);
}

void PlayerWindow::showFirstSlideSoon() {
    if (!firstSlidePending_)
        return;
    // Queued: the window paints what it shows now (the old appearance the change starts from)
    // before the change begins.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closed_ || !firstSlidePending_)
                return;
            currentIndex_ = 0;
            showSlide(0);
        },
        Qt::QueuedConnection);
}

void PlayerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fitShowSize();
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    endShow();
    event->accept();
}

void PlayerWindow::keyReleaseEvent(QKeyEvent* event) {
    // Keys act when released: a key held down changes the slide once.
    if (event->isAutoRepeat())
        return;
    handleKey(event->key());
}

void PlayerWindow::startShow() {
    slidePanel_->captionLabel()->hide();
    navBar_->setGradient(Qt::white, darkenLuma(render::winColor(kColorBtnFace), 25));
    const ProjectStore& store = *store_;
    setWindowTitle(decodeText(schema::read(store, schema::kGlobal, schema::ProjectTitle)));

    slides_ = schema::read(store, schema::kGlobal, schema::ImageList);
    QString transitionError;
    changes_ = std::make_unique<ShowChanges>(store, slides_, &transitionError);
    if (!transitionError.isEmpty())
        showTransitionError(transitionError);

    music_.setLoop(schema::read(store, schema::kGlobal, schema::MusicLoop));
    music_.setSynchronized(schema::read(store, schema::kGlobal, schema::Synchronize));
    loadMusic();

    seconds_ = schema::read(store, schema::kGlobal, schema::Seconds);
    applyShowSize();
    navBar_->setVisible(schema::read(store, schema::kGlobal, schema::ShowNavBar));
    layoutChildren(size());
    holdingTitle_ = schema::read(store, schema::kGlobal, schema::DisplayTitle);
    currentIndex_ = 0;
    cache_ = std::make_unique<SlidePictureCache>(store, standalone_ ? programFolder_ : QString());

    // A negative or absurd time never fires rather than wrapping round.
    const qint64 interval = qint64(seconds_) * msPerSecond_;
    timer_->setInterval(interval > 0 && interval <= INT_MAX ? int(interval) : 0);
    shown_ = true;
    if (music_.isSynchronized())
        music_.setTrackIndex(-1);
    // Shown, in both modes, once the window is on screen (a change on a window not yet seen
    // would leave it blank for the change's whole length); the timer starts with it.
    firstSlidePending_ = true;
}

void PlayerWindow::fitShowSize() {
    if (!store_)
        return;
    applyShowSize();
}

void PlayerWindow::endShow() {
    if (closed_)
        return;
    closed_ = true;
    pauseTimer();
    motionTimer_->stop();
    motion_.reset();
    previousMotion_.reset();
    music_.stopAll();
    // Decodes still under way read the store; the opener may drop it as soon as this returns.
    cache_.reset();
    if (!standalone_ && mainWindow_)
        mainWindow_->show();
}

// ---- music -----------------------------------------------------------------------------------

void PlayerWindow::loadMusic() {
    music_.setProgramFolder(programFolder_);
    music_.loadMusic(*store_, standalone_);
}

// ---- slides ----------------------------------------------------------------------------------

void PlayerWindow::loadSlidePicture(const QByteArray& section, const render::PictureBox& box,
                                    render::SlidePicture& picture) {
    pictureError_.clear();
    try {
        // At the screen's device pixels: on a 2x screen the picture is decoded twice as large.
        picture = cache_->take(section, render::decodingBox(box, devicePixelRatioF()));
    } catch (const std::exception& e) {
        // The slide is shown without its picture; the show goes on.
        picture = {};
        pictureError_ = QString::fromUtf8(e.what());
        if (pictureError_ == QLatin1String(kImageDataNotFound))
            showImageDataMessage(pictureError_);
    }
}

QMessageBox* PlayerWindow::showNotice(const char* name, const QString& title, const QString& text) {
    // Not modal: a show running on its timer must not wait for the box to be answered.
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box->setObjectName(QLatin1String(name));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

void PlayerWindow::showTransitionError(const QString& text) {
    const QString name = QGuiApplication::applicationDisplayName();
    showNotice("msgTransitionNotFound", name.isEmpty() ? QStringLiteral("Velmix!") : name, text);
}

void PlayerWindow::showImageDataMessage(const QString& text) {
    // One box at a time, however often a looping show meets the slide.
    if (!imageDataMessage_)
        imageDataMessage_ =
            showNotice("msgImageDataNotFound", QCoreApplication::applicationName(), text);
}

void PlayerWindow::showSlide(int index) {
    if (!store_ || !cache_)
        return;
    firstSlidePending_ = false;
    applySlideTime(index);
    resumeTimer();
    if (holdingTitle_ && index == 0)
        pauseTimer(); // the title screen stays until the user moves on
    if (music_.isSynchronized())
        music_.slideChanged();
    TransitionEffect* effect = effectInto(index);
    if (effect)
        runner_->prepare(*effect, this, rect());
    // The slide going out keeps moving through the change.
    motionTimer_->stop();
    previousMotion_ = std::move(motion_);

    render::SlideArea area;
    if (index >= 0 && index < slides_.size()) {
        const QByteArray& section = slides_[index];
        try {
            render::loadSlideCaption(*store_, section, slide_.caption);
        } catch (const Error&) {
            // A stored font that cannot be read leaves the caption as the reader left it.
        }
        area = render::SlideArea::player(applyShowSize(), navBar_->isVisibleTo(this), frame());
        render::loadPictureBox(*store_, section, area, slide_.image);
        render::loadSlideBackground(*store_, section, slide_.background);
        render::SlidePicture picture;
        loadSlidePicture(section, slide_.image, picture);
        slidePanel_->setSlide(slide_, picture);
        startMotion(index, area, picture, holdingTitle_ && index == 0);
    } else {
        applyShowSize();
        slidePanel_->clearSlide();
    }

    // The neighbours decode while the change runs: a moving photo takes long enough to decode
    // that the slide's time alone may not cover it.
    if (index >= 0 && index < slides_.size())
        prefetchAround(index, area);
    if (effect) {
        runner_->execute();
        runner_->release();
    }
    if (previousMotion_) // its buffer serves the next slide that moves
        spareLayer_ = previousMotion_->slide().takeBackground();
    previousMotion_.reset();
    if (motion_) {
        showMotionFrame();
        if (!showClock_.paused())
            motionTimer_->start();
    }
    emit slideShown(index);
}

void PlayerWindow::startMotion(int index, const render::SlideArea& area,
                               const render::SlidePicture& picture, bool heldTitle) {
    if (!picture.moving)
        return;
    // The slide's time until the change out begins; one that waits for the user (time 0, or
    // the held title screen) counts the waiting time, and the motion holds at its end.
    const int seconds = slideSeconds(*store_, slides_[index]);
    const bool waits = seconds <= 0 || heldTitle;
    const double slideMs = waits ? fx::waitingSlideMs(seconds_) * msPerSecond_ / 1000.0
                                 : double(seconds) * msPerSecond_;
    const TransitionEffect* out = effectInto(int((index + 1) % slides_.size()));
    const double changeOutMs = out ? out->milliseconds() : 0.0;
    motion_ = std::make_unique<SlideMotion>(area, slide_, picture, slideMs, changeOutMs, showTime(),
                                            std::move(spareLayer_));
    // Drawn once now, so the change into the slide starts from its first frame.
    showMotionFrame();
    const QScreen* s = screen();
    const double rate =
        s && s->refreshRate() >= 20.0 && s->refreshRate() <= 500.0 ? s->refreshRate() : 60.0;
    motionTimer_->setInterval(std::max(1, int(1000.0 / rate)));
}

void PlayerWindow::showMotionFrame() {
    if (!motion_)
        return;
    const double t = motion_->time(showTime());
    drawnMotionTime_ = t;
    motion_->slide().renderRegion(t, slidePanel_->pictureView()->geometry(), motionFrame_);
    slidePanel_->setMovingFrame(motionFrame_);
    if (t >= 1.0)
        motionTimer_->stop(); // held at its end
}

void PlayerWindow::prefetchAround(int index, const render::SlideArea& area) {
    // Two slides ahead as well as one: when the viewer steps quickly, the next two pictures
    // decode side by side on the two worker threads instead of one after the other.
    const int count = int(slides_.size());
    const int next = (index + 1) % count;
    const int afterNext = (index + 2) % count;
    const int previous = (index + count - 1) % count;
    cache_->retain({slides_[previous], slides_[index], slides_[next], slides_[afterNext]});
    for (int neighbour : {next, afterNext, previous}) {
        if (neighbour == index)
            continue;
        render::PictureBox box;
        render::loadPictureBox(*store_, slides_[neighbour], area, box);
        cache_->prefetch(slides_[neighbour], render::decodingBox(box, devicePixelRatioF()));
    }
}

// ---- stepping --------------------------------------------------------------------------------

int PlayerWindow::lastIndex() const {
    return slides_.isEmpty() ? 0 : int(slides_.size()) - 1;
}

void PlayerWindow::step(int index, bool fromKey) {
    if (!shown_ || closed_)
        return;
    pauseTimer();
    // A step runs the show again, also while Pause stays down: the new slide moves.
    showClock_.resume(realClock_());
    pausedRemainingMs_ = -1;
    currentIndex_ = index;
    showSlide(currentIndex_);
    // Every step starts a full display time for the new slide, on the title screen and while
    // paused too.
    resumeTimer();
    // Only a key that lands on the first slide ends the title screen's holding, for good.
    if (fromKey && holdingTitle_ && currentIndex_ == 0)
        holdingTitle_ = false;
}

void PlayerWindow::advance() {
    if (!shown_ || closed_)
        return;
    ++currentIndex_;
    if (currentIndex_ < slides_.size()) {
        showSlide(currentIndex_);
    } else if (schema::read(*store_, schema::kGlobal, schema::Restart)) {
        currentIndex_ = 0;
        showSlide(0);
    } else if (standalone_) {
        pauseTimer();
        music_.stopAll();
        quitHandler_();
    } else {
        close();
    }
}

void PlayerWindow::handleKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Space:
    case Qt::Key_Right:
        step(currentIndex_ + 1 >= slides_.size() ? 0 : currentIndex_ + 1, true);
        break;
    case Qt::Key_Left:
        step(currentIndex_ - 1 < 0 ? lastIndex() : currentIndex_ - 1, true);
        break;
    default:
        break;
    }
}

void PlayerWindow::showFirst() {
    step(0, false);
}

void PlayerWindow::showPrevious() {
    step(currentIndex_ - 1 < 0 ? lastIndex() : currentIndex_ - 1, false);
}

void PlayerWindow::togglePause() {
    if (navBar_->pauseButton()->isChecked()) {
        pauseShow();
        navBar_->pauseButton()->setToolTip(QStringLiteral("Continue"));
    } else {
        resumeShow();
        navBar_->pauseButton()->setToolTip(QStringLiteral("Pause"));
    }
}

void PlayerWindow::showNext() {
    step(currentIndex_ + 1 >= slides_.size() ? 0 : currentIndex_ + 1, false);
}

void PlayerWindow::showLast() {
    step(lastIndex(), false);
}

void PlayerWindow::stopShow() {
    close();
}

} // namespace velmix
