#pragma once
// Runs an effect over a window: prepare captures what a client rectangle shows now, the caller
// then changes the window's content, execute animates from the capture to what the window shows
// now over the effect's Milliseconds, and release ends the preparation.
//
//   TransitionRunner runner;
//   runner.prepare(*effect, this, rect());   // before anything of the new slide is set
//   ... set the new slide ...
//   runner.execute();                        // returns when the animation has finished
//   runner.release();
//
// execute paints frames at the screen's refresh rate on an overlay widget placed over the
// rectangle. Progress follows the elapsed time, so a slow frame is skipped, never stretched:
// the change never takes longer than its duration plus one frame. It handles no input and runs
// no other event handlers while it animates.
#include <functional>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace velmix {

class TransitionEffect;

class TransitionRunner {
public:
    TransitionRunner() = default;
    ~TransitionRunner();
    TransitionRunner(const TransitionRunner&) = delete;
    TransitionRunner& operator=(const TransitionRunner&) = delete;

    // Captures `rect` (client coordinates of `window`). The effect is used by execute and must
    // live until release.
    void prepare(TransitionEffect& effect, QWidget* window, const QRect& rect);
    // Animates to what the window shows now. Does nothing without a preparation, when the window
    // is gone, or when Milliseconds is below one frame.
    void execute();
    // Ends the preparation (also done by the destructor). The buffers stay for the next change.
    void release();

    bool prepared() const { return effect_ != nullptr; }
    // Called with each frame right after it was put on the window, and the change's progress
    // (0 to 1) at that frame.
    std::function<void(const QImage& frame, double progress)> frameShown;
    // Called before each frame with the two pictures the change runs between (the captures of
    // the window), so that slides that move can be drawn into them as they are at that moment.
    std::function<void(QImage& from, QImage& to)> beforeFrame;
    // Frames painted by the last execute, and the progress of its last frame (1 when it ran to
    // the end).
    int framesShown() const { return frames_; }
    double lastProgress() const { return lastProgress_; }

private:
    TransitionEffect* effect_ = nullptr;
    QPointer<QWidget> window_;
    QRect rect_;
    // The two ends and the frame, kept from change to change.
    QImage old_, now_, frame_;
    int frames_ = 0;
    double lastProgress_ = 0.0;
};

} // namespace velmix
