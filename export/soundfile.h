#pragma once
// A sound file decoded through FFmpeg (WAV, MP3, Windows Media Audio and whatever else libavformat
// reads), resampled to the export's stereo rate while it is read: memory does not grow with the
// file's length.
#include "export/soundsource.h"

#include <QString>

namespace velmix::video {

class SoundFile final : public SoundSource {
public:
    // Opens the file and its first sound stream; throws velmix::Error naming the file when it
    // cannot be read or holds no sound.
    explicit SoundFile(const QString& path);
    ~SoundFile() override;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // A stream that breaks off part way ends there; error() then says why.
    int read(float* left, float* right, int count) override;
    const QString& error() const { return error_; }

private:
    bool decodeMore();
    void fail(const QString& why);

    struct Impl;
    std::unique_ptr<Impl> d;
    QString path_;
    QString error_;
};

// "av_strerror" as one line.
QString ffmpegError(int code);

} // namespace velmix::video
