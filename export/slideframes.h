#pragma once
// Draws the video's frames: every slide as the player window shows it (the shared slide
// renderer, without the navigation bar), and every change through its effect (the slide's own or
// the project's), then
// hands them to the encoder's queue in timeline order.
#include "export/framequeue.h"
#include "export/timeline.h"
#include "render/slide.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QImage>
#include <QString>

namespace velmix {
class ProjectStore;
class ShowChanges;
class TransitionEffect;
} // namespace velmix

namespace velmix::render {
class MovingSlide;
}

namespace velmix::video {

class SlideFrames {
public:
    // `effect` runs every change; null means cuts. Both must outlive this object.
    SlideFrames(const ProjectStore& store, const Timeline& timeline, TransitionEffect* effect);
    // Each change through the effect `changes` gives for the slide it leads into.
    SlideFrames(const ProjectStore& store, const Timeline& timeline, const ShowChanges& changes);

    // Whether run decodes each slide's picture while the slide before it makes its frames (on a
    // thread of its own); off, it decodes each when its frames start, on run's thread alone (a
    // benchmark's reference that times the encoder while the drawing waits).
    bool drawAhead = true;

    // Told about a slide shown without its picture or background picture; one line naming the
    // file. Called on the thread that draws the slide (run draws each on a thread of its own,
    // one at a time).
    std::function<void(const QString&)> onWarning;

    // Slide `index` of the timeline drawn at the show size, as `velmix-cli render --player`
    // draws it (a moving slide at the start of its motion). Slides are drawn in order: what one
    // slide leaves in the slide area (a background picture), the next keeps, as in the player.
    // `moving`, when given, receives the slide's layered drawing when its picture moves.
    QImage drawSlide(int index, std::unique_ptr<render::MovingSlide>* moving = nullptr);

    // The time fraction of a slide's motion at its frame `frame` (from its first).
    static double motionTime(const SlideSpan& span, qint64 frame);

    // The progress of frame `frame` of a change of `frames` frames: the middle of its time.
    static double changeProgress(qint64 frame, qint64 frames);

    // Draws the whole timeline into `queue`, stopping early when `cancel` is set or the queue is
    // closed; the queue is finished at the end. Throws velmix::Error.
    void run(FrameQueue& queue, const std::atomic<bool>& cancel);

private:
    const ProjectStore& store_;
    const Timeline& timeline_;
    std::function<TransitionEffect*(const QByteArray& section)> effectInto_;
    render::SlideDescription slide_;
};

} // namespace velmix::video
