/*
 * Makes the material for export benchmarks: landscape-like photos, a music WAV and a project file
 * that ties them together. fractalNoise sums octaves of smoothed random lattices, and naturalPhoto
 * mixes several such fields into a sky with clouds, three ridges of land and per-pixel grain.
 * makeShow renders the photos on two threads into JPEG files, writes the music, then stores the
 * slide list, full-screen size, seconds per slide, optional motions and a blend transition in a
 * ProjectStore saved as show.vlx. Each picture's pixels depend only on its index and size, because
 * every random source is seeded from the index.
 */
#include "benchshow.h"

#include "export/wavheader.h"
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <thread>
#include <vector>

namespace velmix::bench {

namespace {

// Octaves of smoothly interpolated random lattices, each `persistence` as strong as the one
// before and twice as fine; values roughly -1 to 1.
std::vector<float> fractalNoise(int w, int h, double cells, int octaves, double persistence,
                                QRandomGenerator& random) {
    // Each octave adds into `out`, which is normalised once all octaves are done.
    std::vector<float> out(size_t(w) * h, 0.f);
    std::vector<float> grid, weightX;
    std::vector<int> cellX(static_cast<size_t>(w));
    weightX.resize(size_t(w));
    double amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o, cells *= 2) {
        // The cell size follows the larger side. For 2400 x 1600 with 8 cells, step is 300, giving
        // a 10 x 7 lattice; the extra two columns and rows keep i + 1 and the next row in range at
        // the last pixel.
        const double step = std::max(w, h) / cells; // pixels a lattice cell
        const int gw = int(w / step) + 2, gh = int(h / step) + 2;
        grid.resize(size_t(gw) * gh);
        for (float& g : grid)
            g = float(random.generateDouble() * 2 - 1);
        // Cell index and weight per column are computed once per octave and reused for every row.
        for (int x = 0; x < w; ++x) {
            const double fx = x / step;
            cellX[size_t(x)] = int(fx);
            const double t = fx - int(fx);
            // Smoothstep weight t²(3 − 2t): t = 0.5 gives 0.5, t = 0.25 gives 0.15625.
            weightX[size_t(x)] = float(t * t * (3 - 2 * t));
        }
        for (int y = 0; y < h; ++y) {
            const double fy = y / step, t = fy - int(fy);
            const float wy = float(t * t * (3 - 2 * t));
            const float* g0 = grid.data() + size_t(int(fy)) * size_t(gw);
            const float* g1 = g0 + gw;
            float* row = out.data() + size_t(y) * size_t(w);
            const float a = float(amplitude);
            for (int x = 0; x < w; ++x) {
                const int i = cellX[size_t(x)];
                const float wx = weightX[size_t(x)];
                const float top = g0[i] + (g0[i + 1] - g0[i]) * wx;
                const float bottom = g1[i] + (g1[i + 1] - g1[i]) * wx;
                // Bilinear mix of the four surrounding lattice values, scaled by this octave's
                // amplitude.
                row[x] += a * (top + (bottom - top) * wy);
            }
        }
        total += amplitude;
        amplitude *= persistence;
    }
    // Dividing by the summed amplitudes gives a weighted mean within −1 to 1. The factor 2.2
    // widens it, so some values pass ±1, and callers clamp where that matters.
    for (float& v : out)
        v = float(v / total * 2.2);
    return out;
}

void writeMusic(const QString& path) {
    // At 44100 Hz, the data size is samples × 4 bytes: two channels of 16 bits.
    const int rate = 44100, samples = int(kShowMusicSeconds * rate);
    QByteArray wav = video::pcmWavHeader(2, rate, quint32(samples * 4));
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // A sine whose frequency factor swings between 110 and 330 as sin(t) varies, at 9000 of
        // the 32767 a 16-bit sample allows.
        const auto v = qint16(9000 * std::sin(2 * M_PI * (220 + 110 * std::sin(t)) * t));
        // The same sample goes to the left and right channels.
        u16(quint16(v)), u16(quint16(v));
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
}

} // namespace

QImage naturalPhoto(int index, QSize size) {
    const int W = size.width(), H = size.height();
    // Seeded from the index (index 2 gives 15839), so each index always yields the same picture.
    QRandomGenerator random(quint32(index * 7919 + 1));
    const double hue = random.bounded(360);
    // A fine texture (8 cells, 9 octaves) shades the land, and a coarse field (3 cells, 6 octaves)
    // places clouds.
    const std::vector<float> texture = fractalNoise(W, H, 8, 9, 0.78, random);
    const std::vector<float> clouds = fractalNoise(W, H, 3, 6, 0.6, random);
    constexpr int kRanges = 3;
    std::vector<float> ridge[kRanges];
    for (int l = 0; l < kRanges; ++l) {
        // Each ridge is a one-row noise line. Its base sits at 38 %, 52 % or 66 % of the height
        // plus up to 8 %, with swings of 10 %, 8 % and 6 % of H; for H = 1600 and l = 0, the base
        // lies between 608 and 736.
        const std::vector<float> line = fractalNoise(W, 1, 4 + 3 * l, 8, 0.55, random);
        const double base = H * (0.38 + 0.14 * l + random.bounded(0.08));
        ridge[l].resize(size_t(W));
        for (int x = 0; x < W; ++x)
            ridge[l][size_t(x)] = float(base + line[size_t(x)] * H * (0.10 - 0.02 * l));
    }
    const QColor skyTop = QColor::fromHsv(200 + random.bounded(30), 100 + random.bounded(80),
                                          190 + random.bounded(50));
    const QColor skyLow = QColor::fromHsv(int(hue), 30 + random.bounded(40), 245);
    QColor land[kRanges];
    for (int l = 0; l < kRanges; ++l) // greens and browns, darker and more saturated in front
        land[l] =
            QColor::fromHsv(int(30 + random.bounded(90) + 15 * l) % 360, 60 + 50 * l, 180 - 35 * l);
    // Grain is a per-image linear congruential state, stepped once per pixel below.
    quint32 grain = quint32(index) * 2654435761u + 1;
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double t = double(y) / H;
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y) * size_t(W) + size_t(x);
            int range = -1;
            // Searches from the front range back and picks the frontmost ridge at or above this
            // pixel. A range of −1 means the pixel is sky.
            for (int l = kRanges - 1; l >= 0 && range < 0; --l)
                if (y >= ridge[l][size_t(x)])
                    range = l;
            double rgb[3];
            // A vertical gradient from skyTop at the top row to skyLow at the bottom.
            const double sky[3] = {skyTop.redF() * (1 - t) + skyLow.redF() * t,
                                   skyTop.greenF() * (1 - t) + skyLow.greenF() * t,
                                   skyTop.blueF() * (1 - t) + skyLow.blueF() * t};
            if (range < 0) {
                // Only brighter noise shows as cloud. Noise 0.6 gives 0.8³ × 0.8 ≈ 0.41 of
                // near-white.
                const double cloud = std::pow(std::clamp(0.5 + 0.5 * clouds[i], 0.0, 1.0), 3) * 0.8;
                for (int c = 0; c < 3; ++c)
                    rgb[c] = sky[c] * (1 - cloud) + 0.96 * cloud;
            } else {
                // Rougher nearer the front; light falls off down each range; the far ones hazy.
                const size_t mirrored = size_t(H - 1 - y) * size_t(W) + size_t(W - 1 - x);
                const double detail =
                    texture[i] * (0.25 + 0.15 * range) + 0.25 * std::abs(texture[mirrored]) - 0.1;
                // Depth below the ridge as a fraction of H. Light drops by 0.6 over a full height
                // and is clamped to 0.05–1.6.
                const double depth = (y - ridge[range][size_t(x)]) / H;
                const double light = std::clamp(1.0 + detail - depth * 0.6, 0.05, 1.6);
                // Range 0 mixes in about 0.233 of sky, range 1 about 0.117, and the front range
                // none.
                const double haze = 0.35 * (kRanges - 1 - range) / kRanges;
                const double colour[3] = {land[range].redF(), land[range].greenF(),
                                          land[range].blueF()};
                for (int c = 0; c < 3; ++c)
                    rgb[c] = colour[c] * light * (1 - haze) + sky[c] * haze;
            }
            grain = grain * 1664525u + 1013904223u;
            // The top byte of the state, centred and scaled to at most ±2.5 levels.
            const double n = (int((grain >> 24) & 0xFF) - 128) / 128.0 * 2.5;
            // Rounds to 0–255 with the grain added, clamping overshoot from light above 1 or
            // grain.
            auto level = [&](double v) { return std::clamp(int(v * 255 + n + 0.5), 0, 255); };
            row[x] = qRgb(level(rgb[0]), level(rgb[1]), level(rgb[2]));
        }
    }
    return image;
}

QString makeShow(const QDir& dir, int slideCount, int seconds, bool motion) {
    // Sized before the threads start. One thread takes the even indexes and the other the odd, so
    // no element is written twice.
    QList<QByteArray> slides(slideCount);
    // Two at a time: the pictures take most of the making.
    std::vector<std::thread> makers;
    for (int part = 0; part < 2; ++part)
        makers.emplace_back([&, part] {
            for (int i = part; i < slideCount; i += 2) {
                const QString path =
                    dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QChar('0')));
                naturalPhoto(i, QSize(2400, 1600)).save(path, "JPEG", 92);
                slides[i] = path.toUtf8();
            }
        });
    for (std::thread& maker : makers)
        maker.join();
    writeMusic(dir.filePath("music.wav"));
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ImageList, slides);
    schema::write(store, schema::kGlobal, schema::Width, -1); // full screen: 1920 x 1080
    schema::write(store, schema::kGlobal, schema::Seconds, seconds);
    // A zoom in, a pan and a zoom out in turn, each easing its own way.
    const char* motions[] = {"0 0 10000 10000 2500 2500 5000 5000 smooth",
                             "0 1000 6000 8000 4000 1000 6000 8000 linear",
                             "3000 3000 4000 4000 0 0 10000 10000 hold"};
    // Motions cycle by slide index mod 3, and are written only when `motion` is set.
    for (int i = 0; motion && i < slideCount; ++i)
        writeSlideMotion(store, slides[i], motionFromText(motions[i % 3]));
    schema::write(store, schema::kGlobal, schema::Music, {dir.filePath("music.wav").toUtf8()});
    // This instance only carries the change length, kShowChangeMs, into the stored stream, while
    // TransitionType records its class name.
    auto effect = createTransitionClass("TBlendTransition");
    effect->setMilliseconds(kShowChangeMs);
    schema::write(store, schema::kGlobal, schema::TransitionType, "TBlendTransition");
    store.writeBlob(schema::kGlobal, schema::Transition.id, writeTransitionStream(*effect));
    store.setFileName(dir.filePath("show.vlx"));
    // The saved project's path, which callers open or export.
    store.saveToFile();
    return store.fileName();
}

} // namespace velmix::bench
