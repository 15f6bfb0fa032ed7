/*
 * Turns the Global "Music" play list into AudioTrack objects and steps through them. loadMusic()
 * picks paths, program-folder files or stored data as the source. Each candidate goes through
 * adopt(), which drops tracks that fail to open and routes their end and error notifications back
 * into nextTrack() and trackFailed(). trackIndex_ is the shared cursor: nextTrack() advances and
 * wraps it, and trackFailed() keeps it on the same track after removing one.
 */
#include "music.h"
#include "store/programfile.h"

#include "mediatrack.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/text.h"

#include <algorithm>
#include <climits>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace velmix {

QString defaultMusicFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Velmix/MusicFiles");
}

QString safeFileName(const QByteArray& entry) {
    const QString name = decodeText(schema::fileNamePart(entry));
    // After decoding, any name that could still leave its folder is rejected, including one
    // holding a NUL that could cut the path short.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return {};
    return name;
}

Music::Music()
    : musicFolder_(defaultMusicFolder()), programFolder_(velmix::programFolder()),
      createTrack_(&MediaTrack::create), createStoredTrack_(&MediaTrack::createStored) {
}

Music::~Music() = default;

void Music::adopt(const std::function<std::unique_ptr<AudioTrack>()>& create) {
    std::unique_ptr<AudioTrack> track;
    try {
        // Only Error and its subclasses are caught here; any other exception passes to the caller.
        track = create();
    } catch (const Error& error) {
        // A sound the component cannot open is left out; the show goes on with the others.
        lastError_ = QString::fromStdString(error.what());
        return;
    }
    // The handlers capture this, so they reach this Music for as long as the tracks live.
    track->setEndHandler([this](AudioTrack&) { nextTrack(); });
    track->setErrorHandler([this](AudioTrack& t, const MediaTrackError& e) { trackFailed(t, e); });
    tracks_.push_back(std::move(track));
}

void Music::addTrack(const QString& path) {
    adopt([&] { return createTrack_(path); });
}

void Music::addStoredTrack(const QString& name, const ProjectStore& store,
                           const QByteArray& entry) {
    // The opened device moves into the track, which keeps it while playing.
    adopt([&] { return createStoredTrack_(name, store.openBlob(schema::kMusicFiles, entry)); });
}

void Music::loadMusic(const ProjectStore& store, bool standalone) {
    const QList<QByteArray> entries = schema::read(store, schema::kGlobal, schema::Music);
    QDir().mkpath(musicFolder_);
    const auto hasData = [&store](const QByteArray& entry) {
        return store.blobSize(schema::kMusicFiles, entry) > 0;
    };

    // Outside standalone mode the entries are full paths, kept only when the file exists.
    if (!standalone) {
        for (const QByteArray& entry : entries) {
            const QString path = decodeText(entry);
            if (QFileInfo(path).isFile())
                addTrack(path);
        }
    } else if (!entries.isEmpty() && !hasData(entries.first())) {
        // A show without music data finds its sound files beside the program.
        for (const QByteArray& entry : entries) {
            const QString name = safeFileName(entry);
            const QString path = programFolder_ + QLatin1Char('/') + name;
            if (!name.isEmpty() && QFileInfo(path).isFile())
                addTrack(path);
        }
    } else {
        QHash<QString, QByteArray> lastWithData;
        // A later entry with data replaces an earlier one of the same name. For example, with
        // a.mp3 (data), a.mp3 (data) and a.mp3 (empty), the third entry plays the second entry's
        // data.
        for (const QByteArray& entry : entries)
            if (hasData(entry))
                lastWithData.insert(safeFileName(entry), entry);
        for (const QByteArray& entry : entries) {
            const QString name = safeFileName(entry);
            if (name.isEmpty())
                continue;
            const QString path = musicFolder_ + QLatin1Char('/') + name;
            if (hasData(entry))
                addStoredTrack(name, store, entry);
            else if (lastWithData.contains(name))
                addStoredTrack(name, store, lastWithData.value(name));
            else if (QFileInfo(path).isFile())
                addTrack(path);
        }
    }

    trackIndex_ = 0;
    // With synchronised music nothing starts and the index becomes -1, so the first slideChanged()
    // plays track 0.
    if (!tracks_.empty() && !synchronized_)
        tracks_[0]->play();
    else
        trackIndex_ = -1;
}

void Music::nextTrack() {
    // Repeated calls past the end without looping cannot overflow the index.
    if (trackIndex_ < INT_MAX)
        ++trackIndex_;
    const int count = int(tracks_.size());
    // With 3 tracks and index 2, the index becomes 3. Looping wraps it to 0; otherwise nothing
    // plays.
    if (trackIndex_ >= count && loop_)
        trackIndex_ = 0;
    if (trackIndex_ >= 0 && trackIndex_ < count) {
        AudioTrack& track = *tracks_[size_t(trackIndex_)];
        track.seekToStart();
        track.play();
    }
}

void Music::slideChanged() {
    for (auto& track : tracks_) {
        // The handler is detached while stopping so that a stop never counts as an end, then
        // restored so the track's natural end still advances the list.
        AudioTrack::EndHandler handler = track->endHandler();
        track->setEndHandler(nullptr);
        track->stop();
        track->setEndHandler(std::move(handler));
    }
    nextTrack();
}

void Music::stopAll() {
    // The show is over: the stop must not start another track, and no late notification may.
    for (auto& track : tracks_) {
        // Clearing the error handler as well means a late failure cannot reach trackFailed() and
        // start another track.
        track->setEndHandler(nullptr);
        track->setErrorHandler(nullptr);
        track->stop();
    }
}

void Music::trackFailed(AudioTrack& track, const MediaTrackError& error) {
    lastError_ = QString::fromStdString(error.what());
    const auto it = std::find_if(tracks_.begin(), tracks_.end(),
                                 [&track](const auto& t) { return t.get() == &track; });
    if (it == tracks_.end())
        return;
    const int index = int(it - tracks_.begin());
    // The track is kept alive because its failure notification may still be running on its stack.
    retired_.push_back(std::move(*it));
    tracks_.erase(it);
    // The list closes up behind the dropped track; a track that was playing is followed by the
    // next one at once, as if it had ended.
    if (index < trackIndex_) {
        --trackIndex_;
    } else if (index == trackIndex_) {
        --trackIndex_;
        nextTrack();
    }
}

} // namespace velmix
