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
    int quality = 20;
    QByteArray preset = "veryfast";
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
