#include "music.h"

#include "store/schema.h"
#include "store/text.h"
#include "tcbaudioplay.h"

#include <algorithm>
#include <climits>
#include <QCoreApplication>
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

bool writeWhole(const QString& path, const QByteArray& bytes) {
    // Written beside and renamed over: a file of that name (or a link) is replaced, not followed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace

Music::Music()
    : MusicFolder(defaultMusicFolder()), ProgramFolder(QCoreApplication::applicationDirPath()),
      CreateTrack(&TcbAudioPlay::create) {
}

Music::~Music() = default;

void Music::addTrack(const QString& path) {
    std::unique_ptr<AudioTrack> track;
    try {
        track = CreateTrack(path);
    } catch (const EcbAudioPlayError& error) {
        // A file the component cannot open is left out; the show goes on with the others.
        LastError = QString::fromStdString(error.what());
        return;
    }
    track->OnEnd = [this](AudioTrack&) { NextTrack(); };
    track->OnError = [this](AudioTrack& t, const EcbAudioPlayError& e) { trackFailed(t, e); };
    Tracks.push_back(std::move(track));
}

void Music::LoadMusic(const TdmSlides& store, bool standalone) {
    const QList<QByteArray> entries = schema::read(store, schema::kGlobal, schema::Music);
    QString folder = MusicFolder;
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
            const QByteArray data = store.ReadBlob(schema::kMusicFiles, entries[i]);
            if (!data.isEmpty()) {
                const QString name = safeFileName(entries[i]);
                if (!name.isEmpty())
                    writeWhole(folder + QLatin1Char('/') + name, data);
            } else if (i == 0) {
                // A show without music data finds its sound files beside the program.
                folder = ProgramFolder;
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

    MusicIndex = 0;
    if (!Tracks.empty() && !SyncMusic)
        Tracks[0]->play();
    else
        MusicIndex = -1;
}

void Music::NextTrack() {
    if (MusicIndex < INT_MAX)
        ++MusicIndex;
    const int count = int(Tracks.size());
    if (MusicIndex >= count && LoopMusic)
        MusicIndex = 0;
    if (MusicIndex >= 0 && MusicIndex < count) {
        AudioTrack& track = *Tracks[size_t(MusicIndex)];
        track.seekToStart();
        track.play();
    }
}

void Music::SlideChanged() {
    for (auto& track : Tracks) {
        AudioTrack::EndHandler handler = std::move(track->OnEnd);
        track->OnEnd = nullptr;
        track->stop();
        track->OnEnd = std::move(handler);
    }
    NextTrack();
}

void Music::StopAll() {
    // The show is over: the stop must not start another track, and no late notification may.
    for (auto& track : Tracks) {
        track->OnEnd = nullptr;
        track->OnError = nullptr;
        track->stop();
    }
}

void Music::trackFailed(AudioTrack& track, const EcbAudioPlayError& error) {
    LastError = QString::fromStdString(error.what());
    const auto it = std::find_if(Tracks.begin(), Tracks.end(),
                                 [&track](const auto& t) { return t.get() == &track; });
    if (it == Tracks.end())
        return;
    const int index = int(it - Tracks.begin());
    retired_.push_back(std::move(*it));
    Tracks.erase(it);
    // The list closes up behind the dropped track; a track that was playing is followed by the
    // next one at once, as if it had ended.
    if (index < MusicIndex) {
        --MusicIndex;
    } else if (index == MusicIndex) {
        --MusicIndex;
        NextTrack();
    }
}

} // namespace velmix
