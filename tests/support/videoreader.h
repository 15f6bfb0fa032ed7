#pragma once
// Reads an exported file back through libavformat, as a player would: what its streams are and
// every picture in it.
#include <functional>
#include <QImage>
#include <QString>
#include <vector>

namespace velmix::test {

struct VideoFacts {
    bool ok = false;
    QString error;
    // The picture stream.
    QString videoCodec;  // "h264"
    QString profile;     // "High"
    QString pixelFormat; // "yuv420p"
    int width = 0, height = 0;
    double fps = 0;
    double videoSeconds = 0;
    bool videoFirst = false; // the index ("moov") comes before the data ("mdat")
    // The sound stream, when there is one.
    bool hasAudio = false;
    QString audioCodec; // "aac"
    int sampleRate = 0, channels = 0;
    double audioSeconds = 0;
    int streams = 0;
};

VideoFacts readVideoFacts(const QString& path);

// Every picture of the file, decoded and turned back into RGB.
std::vector<QImage> decodeAllFrames(const QString& path);
// The same, one picture at a time (for long videos): `take` gets each picture's index and, when
// `wanted` is empty or says yes to the index, the picture (a null image otherwise, which saves
// the conversion). Returns false when the file cannot be read.
bool forEachFrame(const QString& path, const std::function<void(qint64, const QImage&)>& take,
                  const std::function<bool(qint64)>& wanted = {});

// Every sound sample of the first channel, at the file's rate.
std::vector<float> decodeSound(const QString& path);

// Peak signal-to-noise ratio of two pictures of one size, in dB (99 when equal).
double psnr(const QImage& a, const QImage& b);

} // namespace velmix::test
