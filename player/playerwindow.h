#pragma once
// The slideshow player window. It shows the slides of Global/"ImageList" one after another, in a
// window of the show's size or over the whole screen, moving on by its timer, by the keys and by
// the navigation bar, each slide for its own time (or the project's "Seconds"), with the change
// into each slide (its own transition or the project's) and the show's music.
//
// Two modes: a preview opened by the editor over its live store (the editor's window is hidden
// meanwhile and shown again on closing), and the show program (standalone: pictures and music
// come from data carried in the store, or from files beside the program, and the end of a show
// that does not restart ends the program).
//
// The player only reads the store. Use startPreview() / startStandalone() (showstart.h) to open
// one; the window frees itself when it closes.
#include "effects/showclock.h"
#include "music.h"
#include "render/slide.h"

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QTimer;
class QToolButton;
class QWindow;

namespace velmix {

class NavBar;
class ShowChanges;
class SlideMotion;
class SlidePanel;
class SlidePictureCache;
class TransitionEffect;
class ProjectStore;
class TransitionRunner;

class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Set by whoever opens the player, before it is shown. The store is not owned.
    ProjectStore* store() const { return store_; }
    void setStore(ProjectStore* store) { store_ = store; }
    // A show program's window (pictures and music from the store or beside the program; the end
    // of a show that does not restart ends the program) rather than the editor's preview.
    bool isStandalone() const { return standalone_; }
    void setStandalone(bool standalone) { standalone_ = standalone; }
    // The editor's window, shown again when a preview closes; may be null.
    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    // How a standalone show that does not restart ends the program; quits the event loop unless
    // replaced.
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    // Milliseconds per second of Global/"Seconds": 1000; tests shorten it.
    void setMsPerSecond(int ms) { msPerSecond_ = ms; }
    // The real clock the show's time is read from, in milliseconds of any origin; a monotonic
    // clock unless replaced (tests drive their own). Set before the show starts.
    void setClock(std::function<double()> nowMs) { realClock_ = std::move(nowMs); }
    // The show's time in milliseconds: the real clock with the time spent paused taken out.
    double showTime() const { return showClock_.at(realClock_()); }
    // Whether the show stands still: Pause pressed, and no step since.
    bool isPaused() const { return showClock_.paused(); }
    // The motion time fraction (0..1) the moving slide on show was last drawn at; -1 when the
    // slide on show does not move.
    double motionTime() const { return motion_ ? drawnMotionTime_ : -1.0; }
    // The running program's folder: where a standalone show finds pictures and music that it
    // does not carry.
    const QString& programFolder() const { return programFolder_; }
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }

    // The show's state.
    const QList<QByteArray>& slides() const { return slides_; }
    int currentIndex() const { return currentIndex_; }
    // Whether the title screen (the first slide) waits for the user instead of the timer.
    bool isHoldingTitle() const { return holdingTitle_; }
    // The project's transition; null when it has none.
    TransitionEffect* effect() const;
    // The change into slides()[index]: its own transition, or the project's; null for a cut.
    TransitionEffect* effectInto(int index) const;
    // The running timer's interval for the slide on show (after Continue on a moving slide, what
    // was left of it);
    // 0 while it waits for the user.
    int slideInterval() const;
    Music& music() { return music_; }

    // Makes slides()[index] the slide on show, with the music and the transition. Does not change
    // currentIndex(). An index outside slides() (a show without slides) shows an empty area.
    void showSlide(int index);

    // What the timer, the keys and the navigation bar do.
    void advance();
    void handleKey(int key);
    void showFirst();
    void showPrevious();
    void togglePause();
    void showNext();
    void showLast();
    void stopShow();
    // Gives the window the show's size again (as activating it does).
    void fitShowSize();

    // Whether the show has started; ticks and steps before it do nothing.
    bool shown() const { return shown_; }
    // The size the show asks for: Global/"Width" x "Height", or the screen's for a width of -1.
    QSize showSize() const;
    bool fullScreen() const;
    // No frame around the slide full screen; the sunken one in a window.
    render::PlayerFrame frame() const;
    // The message of the last slide picture that could not be shown; empty when it could.
    const QString& pictureError() const { return pictureError_; }
    // The "Image data not found" box while it is open.
    QMessageBox* imageDataMessage() const { return imageDataMessage_; }
    SlidePictureCache* pictureCache() const { return cache_.get(); }

signals:
    // After a slide change has finished (its transition included), with the index shown.
    void slideShown(int index);
    // Each frame of a slide change right after it was put on the window (the whole client area,
    // navigation bar included), with the change's progress from 0 to 1.
    void transitionFrame(const QImage& frame, double progress);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startShow();
    void endShow();
    void loadMusic();
    void resumeTimer();
    void pauseTimer();
    // Pause freezes the show where it is: the timer keeps what was left of the slide's time, the
    // motion and its clock stand still. Resuming continues from that moment.
    void pauseShow();
    void resumeShow();
    // The timer's interval for slides()[index]: its own time or the project's "Seconds".
    void applySlideTime(int index);
    void step(int index, bool fromKey);
    int lastIndex() const;
    // Sets the client area to the show size again and returns that size.
    QSize applyShowSize();
    void layoutChildren(QSize client);
    void loadSlidePicture(const QByteArray& section, const render::PictureBox& box,
                          render::SlidePicture& picture);
    void prefetchAround(int index, const render::SlideArea& area);
    // Starts the motion of the slide just set on the panel, when its picture moves.
    void startMotion(int index, const render::SlideArea& area, const render::SlidePicture& picture,
                     bool heldTitle);
    // Draws the moving slide's picture view as it is now (the motion timer's tick).
    void showMotionFrame();
    // A message box named `name` that the show does not wait for.
    QMessageBox* showNotice(const char* name, const QString& title, const QString& text);
    void showImageDataMessage(const QString& text);
    // The first slide comes in once the window is on screen, so that its change is seen.
    void watchExposure();
    void showFirstSlideSoon();
    // "<name>: not found" for a stored transition that is no class.
    void showTransitionError(const QString& text);

    ProjectStore* store_ = nullptr;
    bool standalone_ = false;
    QPointer<QWidget> mainWindow_;
    std::function<void()> quitHandler_;
    int msPerSecond_ = 1000;
    QString programFolder_;

    QList<QByteArray> slides_;
    int currentIndex_ = 0;
    int seconds_ = 0;
    bool holdingTitle_ = false;
    std::unique_ptr<ShowChanges> changes_;
    Music music_;

    SlidePanel* slidePanel_;
    NavBar* navBar_;
    QTimer* timer_;       // Timer1
    QTimer* motionTimer_; // a frame of the moving picture at each display refresh
    std::function<double()> realClock_;
    fx::ShowClock showClock_;
    int pausedRemainingMs_ = -1; // what was left of the slide's time when paused; -1 for none
    double drawnMotionTime_ = 0.0;

    bool shown_ = false;
    bool closed_ = false;
    bool firstSlidePending_ = false;
    QPointer<QWindow> exposureWatched_;
    render::SlideDescription slide_;
    std::unique_ptr<TransitionRunner> runner_;
    std::unique_ptr<SlidePictureCache> cache_;
    // The slide on show while its picture moves, and the one before it while the change out of
    // it runs.
    std::unique_ptr<SlideMotion> motion_, previousMotion_;
    QImage motionFrame_; // the buffer the next frame is drawn into
    QImage spareLayer_;  // the last moving slide's background layer, painted over by the next
    QString pictureError_;
    QPointer<QMessageBox> imageDataMessage_;
};

} // namespace velmix
