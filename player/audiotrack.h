#pragma once
// One sound file of the show's music, as the player drives it. The real track plays through Qt
// Multimedia (MediaTrack); logic tests substitute their own.
#include "store/errors.h"

#include <functional>
#include <memory>
#include <QIODevice>
#include <QString>

namespace velmix {

// A failure of the playback component: the text the user sees and the component's code.
class MediaTrackError : public Error {
public:
    MediaTrackError(const QString& message, qint64 code)
        : Error(message.toStdString()), code_(code) {}
    qint64 code() const { return code_; }

    static constexpr qint64 kNoAudioStream = 1000;
    // "Specified file doesn't have any audio stream."
    static MediaTrackError noAudioStream();
    // "DirectShow call failed: %x" CR text; the code is the failing call's result. An empty text
    // reads "Unrecognized error value.".
    static MediaTrackError callFailed(qint64 code, const QString& text);

private:
    qint64 code_;
};

class AudioTrack {
public:
    // Called once when the file has played to its end or its playback was aborted, after the track
    // has stopped. Always delivered from the event loop, never from inside play() or stop().
    using EndHandler = std::function<void(AudioTrack& sender)>;
    // Called once when the file turns out to be unplayable after the track was created (its data
    // is read in the background), instead of the end handler. The track stays stopped from then on.
    // The handler must not destroy the track at once: the notification is still on its stack.
    using ErrorHandler = std::function<void(AudioTrack& sender, const MediaTrackError& error)>;

    virtual ~AudioTrack() = default;

    // Starts or resumes playback from the current position.
    virtual void play() = 0;
    virtual void stop() = 0;
    // The next play() starts at the beginning of the file.
    virtual void seekToStart() = 0;
    virtual QString fileName() const = 0;

    const EndHandler& endHandler() const { return endHandler_; }
    void setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }
    const ErrorHandler& errorHandler() const { return errorHandler_; }
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

protected:
    EndHandler endHandler_;
    ErrorHandler errorHandler_;
};

// Creates a track ready to play the file from its start; throws MediaTrackError when it cannot.
using AudioTrackFactory = std::function<std::unique_ptr<AudioTrack>(const QString& fileName)>;
// The same for sound data the show carries, read from the device the track keeps; `name` is the
// sound file's name.
using StoredTrackFactory = std::function<std::unique_ptr<AudioTrack>(
    const QString& name, std::unique_ptr<QIODevice> data)>;

} // namespace velmix
