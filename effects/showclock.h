#pragma once
// The show's own clock: a real clock's readings with the time spent paused taken out. Motion and
// changes count this time, so a pause freezes them where they are and resuming continues from
// that moment without a jump. The caller reads its real clock (milliseconds, any origin) and
// passes the reading in, so a test can drive it. Every player keeps one; the web page mirrors it.

namespace velmix::fx {

class ShowClock {
public:
    // The show's time at the real reading `now`: it stands still while paused.
    double at(double now) const { return (paused_ ? pausedAt_ : now) - pausedFor_; }
    bool paused() const { return paused_; }
    void pause(double now) {
        if (paused_)
            return;
        paused_ = true;
        pausedAt_ = now;
    }
    void resume(double now) {
        if (!paused_)
            return;
        paused_ = false;
        if (now > pausedAt_) // a real clock that went back must not move the show back
            pausedFor_ += now - pausedAt_;
    }

private:
    bool paused_ = false;
    double pausedAt_ = 0.0;
    double pausedFor_ = 0.0;
};

} // namespace velmix::fx
