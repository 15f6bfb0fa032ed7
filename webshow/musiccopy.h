#pragma once
// The show's music as the browser plays it: MP3, WAV and the other formats browsers play are
// copied as they are; Windows Media Audio (which no browser plays) is decoded and written as WAV.
#include <atomic>
#include <functional>
#include <QString>

namespace velmix::web {

// Whether a browser plays the file as it is (by its suffix).
bool browserPlays(const QString& path);

// Decodes `source` (any sound FFmpeg reads) into a new 16-bit stereo WAV file at `target`;
// false when `cancel` was set. Throws velmix::Error naming the file.
bool writeWav(const QString& source, const QString& target, const std::atomic<bool>& cancel);

// Writes `source` into `folder` as "NN-name.ext" (NN = index + 1, so equal names never meet)
// and returns the name written. Throws velmix::Error naming the file; returns an empty name
// when `cancel` was set during a conversion.
QString copyTrack(const QString& source, int index, const QString& folder,
                  const std::atomic<bool>& cancel);

} // namespace velmix::web
