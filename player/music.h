#pragma once
// The show's background music: the play list of Global/"Music" turned into tracks, played one
// after another or one per slide, looping or not.
#include "audiotrack.h"

#include <memory>
#include <QString>
#include <vector>

namespace velmix {

class ProjectStore;

// <documents>/Velmix/MusicFiles: where a show program writes out the music it carries.
QString defaultMusicFolder();

// The file-name part of a play-list entry, usable as a file inside a folder: the text after the
// last '/' or '\'. Empty when nothing usable is left ("", "." or ".."), so an entry can never
// name a file outside the folder it is joined to.
QString safeFileName(const QByteArray& entry);

class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Builds Tracks from the play list and, unless SyncMusic is set, starts the first track. In
    // standalone mode the sound files come from the "MusicFiles" rows, written out to
    // MusicFolder, or, when the first entry has no data, from ProgramFolder. Entries whose file is
    // missing or cannot be opened are left out; the others keep their order.
    void loadMusic(const ProjectStore& store, bool standalone);
    // Moves MusicIndex on (back to 0 past the end when LoopMusic is set) and plays that track
    // from its start; past the end without LoopMusic nothing plays.
    void nextTrack();
    // A slide change with SyncMusic: stops every track without that counting as a track's end,
    // then nextTrack.
    void slideChanged();
    // Closing the show: stops every track for good; no track starts another afterwards.
    void stopAll();

    // Settings and collaborators, set before loadMusic.
    bool loop_ = true;
    bool synchronized_ = false;
    QString musicFolder_;           // defaults to defaultMusicFolder()
    QString programFolder_;         // defaults to the running program's folder
    AudioTrackFactory createTrack_; // defaults to the Qt Multimedia track

    // State.
    std::vector<std::unique_ptr<AudioTrack>> tracks_;
    int trackIndex_ = -1;

    // The last error of a track that was left out or dropped; empty when none.
    QString lastError_;

private:
    void addTrack(const QString& path);
    void trackFailed(AudioTrack& track, const MediaTrackError& error);

    // Tracks dropped after a playback failure; released with the play list, because their own
    // notification may still be running when they are dropped.
    std::vector<std::unique_ptr<AudioTrack>> retired_;
};

} // namespace velmix
