#pragma once
// What the user chooses for a video export, and the limits every choice is checked against.
#include <QByteArray>
#include <QSize>
#include <QString>

namespace velmix::video {

struct ExportSettings {
    // The frame size; invalid means the show size (a full-screen show: kFullScreenSize).
    QSize size;
    int fps = 30;
    // How long a slide shows when the project gives no display time ("Seconds" 0), and how long
    // a held title screen shows.
    int seconds = 5;
    // H.264 constant rate factor: 0 is the best picture, 51 the smallest file.
    int quality = 21;
    QByteArray preset = "veryfast";
    // Seconds between key frames at most (where a player can start or seek to), and further
    // x264 settings ("key=value:key=value"), chosen with bench_export_quality. A slide show is
    // mostly still pictures: each slide's still picture starts with a key frame of its own (see
    // QueuedFrame), so few others are needed, and a look-ahead of a second lets x264 see that
    // the picture stays, so it spends on it rather than on its repeats.
    int keyframeSeconds = 10;
    bool stillKeyFrames = true; // off only to measure the difference
    QByteArray encoderParams = "rc-lookahead=30";
    // Where RandomTransition starts its picks, so an export is repeatable.
    quint32 seed = 1;
};

// The screen a full-screen show is laid out on when no size is given.
inline constexpr QSize kFullScreenSize(1920, 1080);

inline constexpr int kMinSide = 16;
inline constexpr int kMaxSide = 4096;
inline constexpr int kMaxFps = 120;
inline constexpr int kMaxSeconds = 3600; // one slide, at most an hour
inline constexpr int kMaxQuality = 51;

// One line saying what is wrong with the settings; empty when they are usable. H.264 in 4:2:0
// needs a frame of even width and height.
QString checkSettings(const ExportSettings& settings);

} // namespace velmix::video
