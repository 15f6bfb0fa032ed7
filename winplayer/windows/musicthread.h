#pragma once
// The show's music on a thread of its own: writing a track out of the package and opening it
// with the media devices can take seconds (more for a big track), and none of it may hold up a
// slide, a key or the first picture on the screen. Every media call, and Music itself, lives on
// that thread; the window's thread only posts what happened.
#include <windows.h>

namespace velmix::winshow {
class Package;
}

class MusicThread {
public:
    ~MusicThread() { finish(); }
    // Starts the thread, which finds the tracks and plays the first unless every slide starts
    // one. False when no thread could be made (the show then plays silently).
    // `trace`: each track's fate on the standard output (Music::setTrace).
    bool start(const velmix::winshow::Package& package, int trackCount, bool loop, bool sync,
               bool trace);
    // A slide change: with one track per slide, the next track from its start.
    void slideChanged();
    // Stops the music and ends the thread (waiting at most a few seconds for a busy device).
    void finish();

private:
    static DWORD WINAPI main(void* self);
    void post(UINT message);

    const velmix::winshow::Package* package_ = nullptr;
    int trackCount_ = 0;
    bool loop_ = true;
    bool sync_ = false;
    bool trace_ = false;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    DWORD threadId_ = 0;
};
