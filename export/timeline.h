#pragma once
// When each slide and each change of slide appears in the video: the show as the player plays it
// once through, on its timer, without starting again.
//
// The player's timer ticks after each slide's time (its own, else "Seconds") from
// the moment the slide is shown, and every tick starts a change; the transition runs inside the
// new slide's time. So a slide of 5 seconds after a 1.5-second transition is seen whole for 3.5
// seconds, and the show lasts the sum of the slides' times. A slide that waits (time 0, where
// the player would wait for a key, and the held title screen) shows for the export's own seconds.
#include "export/exportsettings.h"

#include <functional>
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <vector>

namespace velmix {
class ProjectStore;
}

namespace velmix::video {

struct SlideSpan {
    QByteArray section;
    qint64 start = 0;        // its first frame: the change into it begins here
    qint64 changeFrames = 0; // frames of the change from the previous slide (0 for the first)
    qint64 frames = 0;       // all its frames, the change included; always more than changeFrames
    // The frames its motion runs over, from its first: its own time (one that waits counts
    // fx::waitingSlideMs) and the change out of it.
    qint64 motionFrames = 0;

    qint64 stillStart() const { return start + changeFrames; }
    qint64 end() const { return start + frames; }
};

struct Timeline {
    QSize showSize;  // the size a slide is drawn at
    QSize videoSize; // the frame size
    QRect placed;    // where the drawn show lands in the frame: all of it, or letterboxed
    int fps = 30;
    std::vector<SlideSpan> slides;

    qint64 frameCount() const { return slides.empty() ? 0 : slides.back().end(); }
    double seconds() const { return double(frameCount()) / fps; }
    // The sample at which a frame starts, at `rate` samples per second.
    qint64 sampleAt(qint64 frame, int rate) const { return frame * rate / fps; }
};

// The timeline of the project's show. `transitionMs` is the duration of the effect that runs at
// every change (0 without one). Throws velmix::Error when the settings are unusable, the project
// has no slides, or the show size cannot be exported.
Timeline makeTimeline(const ProjectStore& store, const ExportSettings& settings, int transitionMs);
// The same with a duration for each change: `changeMs(section)` is the change into that slide
// (its own transition or the project's; 0 for a cut).
Timeline makeTimeline(const ProjectStore& store, const ExportSettings& settings,
                      const std::function<int(const QByteArray& section)>& changeMs);

// The largest rectangle of `picture`'s shape inside `frame`, centred, with even position and
// size (so 4:2:0 chroma lines up with it).
QRect letterbox(QSize picture, QSize frame);

} // namespace velmix::video
