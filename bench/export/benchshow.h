#pragma once
// The show the export benchmarks use: 20 full-screen slides (1920 x 1080) of 5 seconds, a
// 1.5-second cross-fade at every change and looping music, over photo-like pictures made here.
#include <QDir>
#include <QImage>
#include <QString>

namespace velmix::bench {

inline constexpr int kShowSlides = 20;
inline constexpr int kShowSeconds = 5;
inline constexpr int kShowChangeMs = 1500;
inline constexpr double kShowMusicSeconds = 40;

// A landscape-like picture: a sky with soft clouds, three ranges of hills with ridges and
// textures of fractal noise (the 1/f spectrum of natural scenes, finer and stronger towards the
// front, hazier towards the back) and a little grain, as a camera's photo scaled down has.
// Repeatable: the same index gives the same picture.
QImage naturalPhoto(int index, QSize size);

// Writes the pictures (JPEG, 2400 x 1600), the music and the project into `dir`; returns the
// project's path. `slides` photos of `seconds` each; with `motion` every slide pans or zooms.
QString makeShow(const QDir& dir, int slides = kShowSlides, int seconds = kShowSeconds,
                 bool motion = false);

} // namespace velmix::bench
