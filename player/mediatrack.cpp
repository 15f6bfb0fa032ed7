/*
 * Plays a sound file, or sound data from a device, through a QMediaPlayer owned by a private
 * context object. The player's status and error signals lead into failed() or deliverEnd(). These
 * post the user's handlers back onto the event loop through that context. Every play() and stop()
 * bumps run_, so a queued end can tell it is stale. broken_ makes the first failure final: later
 * play() calls do nothing.
 */
#include "mediatrack.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaPlayer>
#include <QUrl>

namespace velmix {

MediaTrack::MediaTrack(const QString& fileName)
    : fileName_(fileName), context_(std::make_unique<QObject>()) {
    const QFileInfo info(fileName);
    // The check comes before any player exists, so a missing file fails at once with a thrown
    // error instead of a later handler call.
    if (!info.isFile() || !info.isReadable())
        throw MediaTrackError::callFailed(QMediaPlayer::ResourceError,
                                          QStringLiteral("Cannot open %1").arg(fileName));
    createPlayer();
    player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
}

MediaTrack::MediaTrack(const QString& name, std::unique_ptr<QIODevice> data)
    : fileName_(name), data_(std::move(data)), context_(std::make_unique<QObject>()) {
    if (!data_ || !data_->isReadable())
        throw MediaTrackError::callFailed(QMediaPlayer::ResourceError,
                                          QStringLiteral("Cannot open %1").arg(name));
    createPlayer();
    player_->setSourceDevice(data_.get(), QUrl::fromLocalFile(name));
}

void MediaTrack::createPlayer() {
    // Both objects are children of context_ and die with it.
    output_ = new QAudioOutput(context_.get());
    player_ = new QMediaPlayer(context_.get());
    player_->setAudioOutput(output_);
    // The track's own repeat stays off: the show decides what plays next.
    player_->setLoops(QMediaPlayer::Once);
    // Using context_ as the receiver disconnects these lambdas, which capture this, once context_
    // is gone.
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, context_.get(),
                     [this](QMediaPlayer::MediaStatus s) { mediaStatusChanged(int(s)); });
    QObject::connect(player_, &QMediaPlayer::errorOccurred, context_.get(),
                     [this](QMediaPlayer::Error error, const QString& text) {
                         failed(MediaTrackError::callFailed(error, text));
                     });
}

MediaTrack::~MediaTrack() {
    if (player_)
        player_->stop();
}

std::unique_ptr<AudioTrack> MediaTrack::create(const QString& fileName) {
    return std::make_unique<MediaTrack>(fileName);
}

std::unique_ptr<AudioTrack> MediaTrack::createStored(const QString& name,
                                                     std::unique_ptr<QIODevice> data) {
    return std::make_unique<MediaTrack>(name, std::move(data));
}

void MediaTrack::play() {
    if (broken_)
        return;
    playing_ = true;
    // A new run makes any end still queued from the previous run stale.
    ++run_;
    player_->play();
}

void MediaTrack::stop() {
    playing_ = false;
    ++run_;
    player_->stop();
}

void MediaTrack::seekToStart() {
    player_->setPosition(0);
}

void MediaTrack::mediaStatusChanged(int status) {
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        // Only once the framework has loaded the media can it tell whether the media holds sound.
        if (!player_->hasAudio())
            failed(MediaTrackError::noAudioStream());
        break;
    case QMediaPlayer::EndOfMedia:
        // An end that arrives after stop() belongs to the run that was stopped.
        if (playing_) {
            playing_ = false;
            deliverEnd();
        }
        break;
    case QMediaPlayer::InvalidMedia:
        // Unreadable media is reported with the format error code and the player's own text.
        failed(MediaTrackError::callFailed(QMediaPlayer::FormatError, player_->errorString()));
        break;
    default:
        break;
    }
}

void MediaTrack::failed(const MediaTrackError& error) {
    // The framework may report one failure several times; the show hears of it once.
    if (broken_)
        return;
    broken_ = true;
    playing_ = false;
    player_->stop();
    // The handler runs later from the event loop, never inside the player's signal. The error is
    // captured by copy because the reference will not outlive this call.
    QMetaObject::invokeMethod(
        context_.get(),
        [this, error] {
            if (errorHandler_)
                errorHandler_(*this, error);
        },
        Qt::QueuedConnection);
}

void MediaTrack::deliverEnd() {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, run = run_] {
            // An end still queued when the track was stopped or started again is stale.
            if (run == run_ && endHandler_)
                endHandler_(*this);
        },
        Qt::QueuedConnection);
}

} // namespace velmix
