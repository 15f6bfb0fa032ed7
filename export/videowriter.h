#pragma once
// An MP4 file being written: H.264 pictures (4:2:0, High profile, BT.709) and, when asked, one AAC
// stereo sound track, muxed as they come, with the index moved to the front when the file is
// finished so it plays while it downloads.
#include <memory>
#include <QByteArray>
#include <QSize>
#include <QString>

struct AVFrame;

namespace velmix::video {

struct VideoFormat {
    QSize size;
    int fps = 30;
    int quality = 20; // constant rate factor
    QByteArray preset = "veryfast";
    int keyframeSeconds = 2;
    QByteArray encoderParams; // x264 settings, "key=value:key=value"
    bool audio = false;
};

class VideoWriter {
public:
    // Writes into the open file `descriptor` (read and write, empty), from its start, through
    // the descriptor alone: the file is never opened again by name. Errors name `shownName`
    // (the file the user asked for). Throws velmix::Error.
    VideoWriter(int descriptor, const QString& shownName, const VideoFormat& format);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The next picture, a YUV420P frame of the format's size. Its pts is set here. Throws.
    void writeVideo(AVFrame* frame);
    // The next `count` samples of each channel (48 kHz). Throws.
    void writeAudio(const float* left, const float* right, int count);
    // Flushes both encoders and completes the file. Throws.
    void finish();

    qint64 framesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmix::video
