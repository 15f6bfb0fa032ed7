#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

namespace velmix::bench {

// A photo-like picture: smooth gradients and shapes under fine grain, so a JPEG of it costs what
// a real photo costs to decode. `seed` varies the content.
QImage makePhoto(int width, int height, int seed);

// `count` JPEGs of `width` x `height` in `folder`, made once and kept for the next run.
QStringList ensurePhotos(const QString& folder, int count, int width, int height);

// Reads every file once so the timings start from the page cache.
void warmFiles(const QStringList& files);

double medianOf(QList<double> values);

// The Thumbnailer on `threads` worker threads over `files` (100 x 100 box): ms per photo, the
// median of `rounds` rounds, each from the page cache.
double thumbnailsMsPerPhoto(const QStringList& files, int threads, int rounds);

} // namespace velmix::bench
