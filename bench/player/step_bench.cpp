// How long a step through a show of 12-megapixel photos takes: from the key's release to the new
// slide painted, with the 1-millisecond wipe of a project without a transition of its own. The
// reference is one full decode of such a photo (QImageReader::read), measured in the same run.
//
// Two ways of stepping: as a viewer does, with a pause on each slide during which the next
// picture is decoded ahead, and back to back, where every step waits for its own decode.
//
//   bench_player_step [SLIDES] [PAUSE_MS]      (defaults: 6 slides, 1500 ms pause)
#include "player/playerwindow.h"
#include "player/showstart.h"
#include "player/slidepanel.h"
#include "player/slidepicturecache.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using namespace velmix;

namespace {

// A 4000x3000 photo-like picture: smooth gradients with fine noise, so it compresses like a
// camera's JPEG (a few megabytes at quality 90) rather than like a flat test card.
void writePhoto(const QString& path, int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(24));
            row[x] = qRgb((x / 16 + seed * 40 + n) & 255, (y / 12 + n) & 255,
                          ((x + y) / 28 + seed * 90 + n) & 255);
        }
    }
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(image);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void readWhole(const QString& path) {
    // Page-cache the file, as a show that has been running for a while would have it.
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        f.readAll();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int slides = argc > 1 ? std::max(3, atoi(argv[1])) : 6;
    const int pauseMs = argc > 2 ? atoi(argv[2]) : 1500;

    QTemporaryDir dir;
    QList<QByteArray> list;
    std::printf("writing %d 12-megapixel photos...\n", slides);
    for (int i = 0; i < slides; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        writePhoto(path, i);
        list << path.toUtf8();
    }
    std::printf("photo size: %.1f MB\n", QFile(list[0]).size() / 1e6);

    // Reference: one full decode of such a photo.
    std::vector<double> decodes;
    for (int i = 0; i < 3; ++i) {
        readWhole(list[i]);
        QElapsedTimer t;
        t.start();
        QImageReader reader(QString::fromUtf8(list[i]));
        const QImage image = reader.read();
        decodes.push_back(t.nsecsElapsed() / 1e6);
        if (image.isNull())
            return 1;
    }
    const double fullDecode = median(decodes);

    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ImageList, list);
    schema::write(store, schema::kGlobal, schema::Width, 1600);
    schema::write(store, schema::kGlobal, schema::Height, 1200);
    schema::write(store, schema::kGlobal, schema::ShowNavBar, true);
    QWidget editor;
    QPointer<PlayerWindow> player = startPreview(store, &editor);
    QTest::qWait(pauseMs);

    const auto step = [&player] {
        QElapsedTimer t;
        t.start();
        QTest::keyRelease(player.data(), Qt::Key_Right);
        player->repaint(); // the new slide on the window's surface
        return t.nsecsElapsed() / 1e6;
    };

    std::vector<double> paused, backToBack;
    for (int i = 0; i < 2 * slides; ++i) {
        for (const QByteArray& p : list)
            readWhole(QString::fromUtf8(p));
        QTest::qWait(pauseMs);
        paused.push_back(step());
    }
    for (int i = 0; i < 2 * slides; ++i)
        backToBack.push_back(step());
    const int hits = player->pictureCache()->hits();
    const int misses = player->pictureCache()->misses();
    player->close();

    const double p = median(paused), b = median(backToBack);
    std::printf("\nstep to the next 12-MP slide, 1600x1200 window, 1 ms wipe (median of %zu)\n",
                paused.size());
    std::printf("  reference: one full decode (QImageReader::read)   %8.1f ms\n", fullDecode);
    std::printf(
        "  key to painted, %d ms on each slide            %8.1f ms   ratio %.2f   goal < 50 ms\n",
        pauseMs, p, p / fullDecode);
    std::printf("  key to painted, back to back                    %8.1f ms   ratio %.2f\n", b,
                b / fullDecode);
    std::printf("  pictures found decoded ahead: %d, decoded at the step: %d\n", hits, misses);
    return 0;
}
