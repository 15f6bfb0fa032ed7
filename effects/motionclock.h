#pragma once
// How far a slide's motion has run. The motion's time fraction runs from 0 when the change into
// the slide begins to 1 when the change out of it ends: the slide's own time (from the start of
// the change into it to the start of the change out) plus the change out (0 for a cut, or for
// the show's last slide). Every player uses these, so their frames agree.

namespace velmix::fx {

// The display time counted for a slide that waits for the user (time 0): the project's
// "Seconds" when above 0, else 10 seconds. The motion holds at its end after it.
inline double waitingSlideMs(int projectSeconds) {
    return projectSeconds > 0 ? double(projectSeconds) * 1000.0 : 10000.0;
}

// The motion's time fraction `elapsedMs` after the change into the slide began, clamped to
// 0..1 (a span of no length is at its end).
inline double motionTimeAt(double elapsedMs, double slideMs, double changeOutMs) {
    const double span = (slideMs > 0.0 ? slideMs : 0.0) + (changeOutMs > 0.0 ? changeOutMs : 0.0);
    if (!(span > 0.0))
        return 1.0;
    const double t = elapsedMs / span;
    return t > 0.0 ? (t < 1.0 ? t : 1.0) : 0.0;
}

} // namespace velmix::fx
