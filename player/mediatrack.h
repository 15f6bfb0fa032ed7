#pragma once
// The show's audio track over Qt Multimedia: one QMediaPlayer with its own audio output on the
// system's default device. Qt's GStreamer back end decodes WAV, MP3 and WMA; without a sound
// device it plays into a silent sink that keeps real time, so end events still come on time.
#include "audiotrack.h"

#include <memory>
#include <QObject>

class QAudioOutput;
class QIODevice;
class QMediaPlayer;

namespace velmix {

class MediaTrack final : public AudioTrack {
public:
    // Opens the file; throws MediaTrackError when it does not exist or cannot be read. Whether
    // the data holds sound is known only once the media framework has read it: the error handler
    // reports it.
    explicit MediaTrack(const QString& fileName);
    // Plays the data read from the device, which the track keeps; `name` names the sound file it
    // came from (its extension helps the framework tell the format).
    MediaTrack(const QString& name, std::unique_ptr<QIODevice> data);
    ~MediaTrack() override;

    void play() override;
    void stop() override;
    void seekToStart() override;
    QString fileName() const override { return fileName_; }

    static std::unique_ptr<AudioTrack> create(const QString& fileName);
    static std::unique_ptr<AudioTrack> createStored(const QString& name,
                                                    std::unique_ptr<QIODevice> data);

private:
    void createPlayer();
    void mediaStatusChanged(int status);
    void failed(const MediaTrackError& error);
    void deliverEnd();

    QString fileName_;
    // The data of a stored track; outlives the player, which reads it until it is destroyed.
    std::unique_ptr<QIODevice> data_;
    // Receives the player's signals and the queued notifications; deleting it drops those still
    // pending, so no handler runs for a track that is gone.
    std::unique_ptr<QObject> context_;
    QAudioOutput* output_ = nullptr;
    QMediaPlayer* player_ = nullptr;
    bool playing_ = false; // between play() and stop() or the end
    bool broken_ = false;
    quint64 run_ = 0; // counts play() and stop() calls
};

} // namespace velmix
