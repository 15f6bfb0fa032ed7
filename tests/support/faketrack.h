#pragma once
// A track that plays nothing and writes what the show asked of it into a shared log.
#include "player/audiotrack.h"

#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace velmix::test {

class FakeTrack final : public AudioTrack {
public:
    FakeTrack(QString fileName, QStringList& log) : fileName_(std::move(fileName)), log_(log) {
        QFile file(fileName_);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    // A track of carried sound data: reads it all at once.
    FakeTrack(QString name, QIODevice& data, QStringList& log)
        : fileName_(std::move(name)), log_(log) {
        content = data.readAll();
    }
    void play() override { log_ << "play " + name(); }
    void stop() override {
        log_ << "stop " + name();
        // Some components report a stop as the end of the file; the show must not take it so.
        if (endHandler_)
            endHandler_(*this);
    }
    void seekToStart() override { log_ << "seek " + name(); }
    QString fileName() const override { return fileName_; }
    QString name() const { return QFileInfo(fileName_).fileName(); }

    void finish() { endHandler_(*this); }

    QByteArray content; // the file's or the data's bytes when the track was created

private:
    QString fileName_;
    QStringList& log_;
};

// A factory whose tracks log into `log`.
inline AudioTrackFactory fakeFactory(QStringList& log) {
    return [&log](const QString& fileName) -> std::unique_ptr<AudioTrack> {
        return std::make_unique<FakeTrack>(fileName, log);
    };
}

// The same for carried sound data; a device that fails to read makes the track fail to open.
inline StoredTrackFactory fakeStoredFactory(QStringList& log) {
    return [&log](const QString& name,
                  std::unique_ptr<QIODevice> data) -> std::unique_ptr<AudioTrack> {
        auto track = std::make_unique<FakeTrack>(name, *data, log);
        if (track->content.size() != data->size())
            throw MediaTrackError::callFailed(1, data->errorString());
        return track;
    };
}

inline FakeTrack& fake(const std::unique_ptr<AudioTrack>& track) {
    return static_cast<FakeTrack&>(*track);
}

} // namespace velmix::test
