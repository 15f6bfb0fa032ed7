#pragma once
// The show's background music: the play list of Global/"Music" turned into tracks, played one
// after another or one per slide, looping or not.
#include "audiotrack.h"

#include <functional>
#include <memory>
#include <QString>
#include <vector>

namespace velmix {

class ProjectStore;

// <documents>/Velmix/MusicFiles: where a show program looks for music it lists without
// carrying it.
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

    // Builds the track list from the play list and, unless the music is synchronised with the
    // slides, starts the first track. In standalone mode the sounds come from the "MusicFiles"
    // rows, played straight from the store (nothing is written out; an entry without data plays
    // the data of the last entry of its file name that has some, else a file of its name in
    // musicFolder()), or, when the first entry has no data, from files in programFolder().
    // Entries whose sound is missing or cannot be opened are left out; the others keep their
    // order.
    void loadMusic(const ProjectStore& store, bool standalone);
    // Moves trackIndex() on (back to 0 past the end when looping) and plays that track from its
    // start; past the end without looping nothing plays.
    void nextTrack();
    // A slide change with synchronised music: stops every track without that counting as a
    // track's end, then nextTrack().
    void slideChanged();
    // Closing the show: stops every track for good; no track starts another afterwards.
    void stopAll();

    // Settings and collaborators, set before loadMusic().
    bool loops() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool isSynchronized() const { return synchronized_; }
    void setSynchronized(bool synchronized) { synchronized_ = synchronized; }
    // Defaults to defaultMusicFolder().
    const QString& musicFolder() const { return musicFolder_; }
    void setMusicFolder(const QString& folder) { musicFolder_ = folder; }
    // Defaults to the running program's folder.
    const QString& programFolder() const { return programFolder_; }
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    // Default to the Qt Multimedia track.
    const AudioTrackFactory& trackFactory() const { return createTrack_; }
    void setTrackFactory(AudioTrackFactory factory) { createTrack_ = std::move(factory); }
    const StoredTrackFactory& storedTrackFactory() const { return createStoredTrack_; }
    void setStoredTrackFactory(StoredTrackFactory factory) {
        createStoredTrack_ = std::move(factory);
    }

    const std::vector<std::unique_ptr<AudioTrack>>& tracks() const { return tracks_; }
    // The track playing (or the last one played); -1 before the first.
    int trackIndex() const { return trackIndex_; }
    void setTrackIndex(int index) { trackIndex_ = index; }
    // The last error of a track that was left out or dropped; empty when none.
    const QString& lastError() const { return lastError_; }

private:
    void addTrack(const QString& path);
    void addStoredTrack(const QString& name, const ProjectStore& store, const QByteArray& entry);
    void adopt(const std::function<std::unique_ptr<AudioTrack>()>& create);
    void trackFailed(AudioTrack& track, const MediaTrackError& error);

    bool loop_ = true;
    bool synchronized_ = false;
    QString musicFolder_;
    QString programFolder_;
    AudioTrackFactory createTrack_;
    StoredTrackFactory createStoredTrack_;
    std::vector<std::unique_ptr<AudioTrack>> tracks_;
    int trackIndex_ = -1;
    QString lastError_;

    // Tracks dropped after a playback failure; released with the play list, because their own
    // notification may still be running when they are dropped.
    std::vector<std::unique_ptr<AudioTrack>> retired_;
};

} // namespace velmix
