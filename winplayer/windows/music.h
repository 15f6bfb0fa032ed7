#pragma once
// The show's music played by Windows' media control interface (WAV, MP3 and WMA through the
// system's own decoders): a play list of tracks written out of the package to a folder of
// their own, played one after another or one per slide, looped or once.
#include <windows.h>

namespace velmix::winshow {
class Package;
}

class Music {
public:
    ~Music();
    // Writes the package's tracks out and opens them; tracks that cannot be opened are left out.
    void load(const velmix::winshow::Package& package, int trackCount, HWND owner, bool loop,
              bool sync);
    // Plays the first track unless every slide starts one.
    void begin();
    // A slide change: with one track per slide, the next track from its start.
    void slideChanged();
    // The window received MM_MCINOTIFY for `device`.
    void notified(WPARAM flags, LPARAM device);
    void stopAll();

private:
    void nextTrack();
    void play(int index);

    HWND owner_ = nullptr;
    bool loop_ = true;
    bool sync_ = false;
    int index_ = -1;
    int count_ = 0;
    UINT devices_[64] = {};
    wchar_t files_[64][MAX_PATH] = {};
    wchar_t folder_[MAX_PATH] = {};
};
