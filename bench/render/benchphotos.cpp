/*
 * Builds photo-like JPEGs for the benchmarks and times the thumbnailer on them. makePhoto paints a
 * gradient sky and soft discs, then adds per-pixel grain. ensurePhotos saves those pictures as
 * JPEGs only where a file is missing or empty, so later runs reuse them. warmFiles reads files
 * into the page cache before each timed round. medianOf picks the middle of the sorted timings,
 * which thumbnailsMsPerPhoto reports over its rounds.
 */
#include "benchphotos.h"

#include "render/thumbnailer.h"

#include <algorithm>
#include <atomic>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace velmix::bench {

QImage makePhoto(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    // The seed is mixed into a fixed generator, so the same seed always paints the same picture
    // from run to run, and seed 0 still starts from 1.
    QRandomGenerator rng(uint32_t(seed) * 7919u + 1u);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(200 + seed % 40, 120, 230));
    sky.setColorAt(1, QColor::fromHsv(30 + seed % 20, 160, 200));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // Sixty discs, each with a radius from 50 up to 50 + width/6 - 1; at 4000 wide that is 50 to
    // 715 pixels.
    for (int i = 0; i < 60; ++i) {
        const QPointF c(rng.bounded(width), rng.bounded(height));
        const double r = 50 + rng.bounded(width / 6);
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 150, 220, 200));
        // The transparent rim makes each disc fade into what lies under it.
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, r, r);
    }
    p.end();
    // Sensor grain: what makes a photo's JPEG several megabytes.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // n runs from -12 to 12 and is added equally to all three channels; the clamps keep
            // each channel within 0..255.
            const int n = int(rng.generate() % 25) - 12;
            const QRgb v = line[x];
            line[x] = qRgb(std::clamp(qRed(v) + n, 0, 255), std::clamp(qGreen(v) + n, 0, 255),
                           std::clamp(qBlue(v) + n, 0, 255));
        }
    }
    return image;
}

QStringList ensurePhotos(const QString& folder, int count, int width, int height) {
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QChar('0')));
        files << path;
        // Any existing non-empty file is reused as it is; its pixel size is not checked against
        // width and height.
        if (QFileInfo(path).size() > 0)
            continue;
        // Writing to ".part" and then renaming means an interrupted write never leaves a non-empty
        // file under the final name for the check above to accept.
        QImageWriter writer(path + ".part", "jpeg");
        writer.setQuality(92);
        if (!writer.write(makePhoto(width, height, i)) || !QFile::rename(path + ".part", path))
            qFatal("cannot write %s", qPrintable(path));
    }
    return files;
}

void warmFiles(const QStringList& files) {
    for (const QString& path : files) {
        QFile f(path);
        // A file that cannot be opened is skipped; the others are read in 1 MiB chunks until a
        // read comes back empty.
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty()) {
            }
    }
}

double medianOf(QList<double> values) {
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper middle, so {1,2,3,4} gives 3; an empty list gives 0.
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double thumbnailsMsPerPhoto(const QStringList& files, int threads, int rounds) {
    QList<double> times;
    for (int r = 0; r < rounds; ++r) {
        warmFiles(files);
        std::atomic<int> ok{0};
        // A new thumbnailer is made each round, so nothing it holds carries over between rounds.
        render::Thumbnailer thumbnailer(threads);
        QObject::connect(
            &thumbnailer, &render::Thumbnailer::thumbnailReady, &thumbnailer,
            [&](int, const QString&, const QImage& img) { ok += img.width() == 100; },
            Qt::DirectConnection);
        QElapsedTimer t;
        t.start();
        thumbnailer.add(files);
        thumbnailer.waitForDone();
        // The time covers waiting for every thumbnail and is then divided by the number of files.
        times << double(t.nsecsElapsed()) / 1e6 / files.size();
        if (ok != files.size())
            qFatal("only %d of %d thumbnails were made", int(ok), int(files.size()));
    }
    return medianOf(times);
}

} // namespace velmix::bench
