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
#include <QSaveFile>
#include <QStandardPaths>

namespace velmix {

QString defaultMusicFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Velmix/MusicFiles");
}

QString safeFileName(const QByteArray& entry) {
    const QString name = decodeText(schema::fileNamePart(entry));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return {};
    return name;
}

namespace {

// Writes the stored music file for the media component, straight from where the store keeps it.
// Throws velmix::Error when the stored bytes cannot be read.
void writeStored(const ProjectStore& store, const QByteArray& entry, const QString& path) {
    // Written beside and renamed over: a file of that name (or a link) is replaced, not followed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    store.readStream(schema::kMusicFiles, entry, file);
    file.commit();
}

} // namespace

Music::Music()
    : musicFolder_(defaultMusicFolder()), programFolder_(velmix::programFolder()),
      createTrack_(&MediaTrack::create) {
}

Music::~Music() = default;

void Music::addTrack(const QString& path) {
    std::unique_ptr<AudioTrack> track;
    try {
        track = createTrack_(path);
    } catch (const MediaTrackError& error) {
        // A file the component cannot open is left out; the show goes on with the others.
        lastError_ = QString::fromStdString(error.what());
        return;
    }
    track->setEndHandler([this](AudioTrack&) { nextTrack(); });
    track->setErrorHandler([this](AudioTrack& t, const MediaTrackError& e) { trackFailed(t, e); });
    tracks_.push_back(std::move(track));
}

void Music::loadMusic(const ProjectStore& store, bool standalone) {
    const QList<QByteArray> entries = schema::read(store, schema::kGlobal, schema::Music);
    QString folder = musicFolder_;
    QDir().mkpath(folder);

    if (!standalone) {
        for (const QByteArray& entry : entries) {
            const QString path = decodeText(entry);
            if (QFileInfo(path).isFile())
                addTrack(path);
        }
    } else {
        bool besideProgram = false;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (store.blobSize(schema::kMusicFiles, entries[i]) > 0) {
                const QString name = safeFileName(entries[i]);
                if (name.isEmpty())
                    continue;
                try {
                    writeStored(store, entries[i], folder + QLatin1Char('/') + name);
                } catch (const Error& error) {
                    // Left out like a file the component cannot open.
                    lastError_ = QString::fromStdString(error.what());
                }
            } else if (i == 0) {
                // A show without music data finds its sound files beside the program.
                folder = programFolder_;
                besideProgram = true;
                break;
            }
        }
        QStringList extracted;
        for (const QByteArray& entry : entries) {
            const QString name = safeFileName(entry);
            if (name.isEmpty())
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            // An entry without data has no file of its own; it plays only if one is there.
            if (!QFileInfo(path).isFile())
                continue;
            addTrack(path);
            if (!besideProgram)
                extracted << path;
        }
        // The open tracks keep their data; the folder does not keep the copies. Removed after all
        // tracks exist so that two entries of the same file name both find it.
        for (const QString& path : extracted)
            QFile::remove(path);
    }

    trackIndex_ = 0;
    if (!tracks_.empty() && !synchronized_)
        tracks_[0]->play();
    else
        trackIndex_ = -1;
}

void Music::nextTrack() {
    if (trackIndex_ < INT_MAX)
        ++trackIndex_;
    const int count = int(tracks_.size());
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
