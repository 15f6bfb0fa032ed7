#pragma once
// The show's music played by Windows' media control interface (WAV, MP3 and WMA through the
// system's own decoders): a play list of tracks written out of the package to a folder of
// their own, played one after another or one per slide, looped or once.
#include <stdint.h>
#include <windows.h>

namespace velmix::winshow {
class Package;
}

class Music {
public:
    ~Music();
    // Finds the package's tracks. Each is written out and opened when it first plays (a large
    // play list would otherwise hold up the show); a track that cannot be opened is skipped.
    void load(const velmix::winshow::Package& package, int trackCount, HWND owner, bool loop,
              bool sync);
    // Plays the first track unless every slide starts one.
    void begin();
    // A slide change: with one track per slide, the next track from its start.
    void slideChanged();
    // The window received MM_MCINOTIFY for `device`.
    void notified(WPARAM flags, LPARAM device);
    void stopAll();
    // Writes what becomes of each track to the standard output ("music N playing", "ended",
    // "cannot be opened (MCI error E)").
    void setTrace(bool on) { trace_ = on; }

private:
    void nextTrack();
    void play(int index);
    bool open(int index);

    HWND owner_ = nullptr;
    bool loop_ = true;
    bool sync_ = false;
    bool trace_ = false;
    int index_ = -1;
    int count_ = 0;
    int failures_ = 0; // tracks in a row that could not play
    UINT devices_[64] = {};
    const uint8_t* data_[64] = {};
    uint64_t sizes_[64] = {};
    bool tried_[64] = {};
    wchar_t files_[64][MAX_PATH] = {};
    wchar_t folder_[MAX_PATH] = {};
};
