// The web show's figures, each beside its reference, for a show of 50 twelve-megapixel photos
// drawn full screen at 1920x1080:
//   export time / the renderer alone drawing the same slides (at most 1.5)
//   exported size / the same slides as JPEG at quality 90 (at most 1.5)
//   in the headless browser: one 1920x1080 frame, median over the effects (at most 16 ms), and
//   opening index.html to the first slide on screen (under 1 s).
//   bench_webshow [WORKDIR]   (the photos are made once and kept there)
#include "benchutils.h"
#include "export/exportsettings.h"
#include "export/slideframes.h"
#include "export/timeline.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "webshow/webexport.h"

#include <cstdio>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

using namespace velmix;

namespace {

constexpr int kPhotos = 50;

// A photo-like picture: soft gradients, shapes and grain, so JPEG has real work to do.
QImage makePhoto(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(quint32(seed) + 1);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 160, 90));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256),
                                   random.bounded(40, 200)));
        p.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)), random.bounded(20, 600),
                      random.bounded(20, 400));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(17)) - 8;
            const QRgb c = row[x];
            row[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                          qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

qint64 folderBytes(const QString& path) {
    qint64 total = 0;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::temp().filePath(QStringLiteral("velmix-webshow-bench"));
    QDir().mkpath(work + "/photos");
    QList<QByteArray> slides;
    for (int i = 0; i < kPhotos; ++i) {
        const QString file =
            QStringLiteral("%1/photos/%2.jpg").arg(work).arg(i, 2, 10, QChar(u'0'));
        if (!QFile::exists(file)) {
            std::fprintf(stderr, "\rmaking photo %d of %d", i + 1, kPhotos);
            makePhoto(i).save(file, "JPEG", 92);
        }
        slides << file.toUtf8();
    }
    std::fprintf(stderr, "\n");
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ImageList, slides);
    schema::write(store, schema::kGlobal, schema::Width, schema::kFullScreen);
    schema::write(store, schema::kGlobal, schema::Height, schema::kFullScreen);
    // Played through in the browser at the end: the bar, three seconds a slide, an end screen.
    schema::write(store, schema::kGlobal, schema::Seconds, 3);
    schema::write(store, schema::kGlobal, schema::ShowNavBar, true);
    schema::write(store, schema::kGlobal, schema::Restart, false);
    schema::write(store, schema::kGlobal, schema::DisplayTitle, false);
    schema::write(store, schema::kGlobal, schema::TransitionType, QByteArray("TBlendTransition"));
    store.setFileName(work + "/show.vlx");
    store.saveToFile();

    // The renderer alone, and the same slides as JPEG at quality 90.
    QElapsedTimer clock;
    clock.start();
    video::ExportSettings settings;
    const video::Timeline timeline = video::makeTimeline(store, settings, 0);
    video::SlideFrames frames(store, timeline, nullptr);
    std::vector<QImage> drawn;
    for (int i = 0; i < kPhotos; ++i)
        drawn.push_back(frames.drawSlide(i));
    const double rendererMs = double(clock.elapsed());
    qint64 jpeg90 = 0;
    for (const QImage& image : drawn) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        jpeg90 += bytes.size();
    }
    drawn.clear();

    const QString target = work + "/web";
    QDir(target).removeRecursively();
    clock.restart();
    web::WebExport job(store, {});
    job.run(target);
    const double exportMs = double(clock.elapsed());
    const qint64 exported = folderBytes(target);
    qint64 slideScripts = folderBytes(target + "/slides");

    std::printf("web show export, 50 photos of 12 MP at 1920x1080\n");
    std::printf(
        "  export            %8.0f ms   renderer alone %8.0f ms   ratio %.2f (at most 1.5)\n",
        exportMs, rendererMs, exportMs / rendererMs);
    std::printf(
        "  size              %8.2f MB   JPEG q90       %8.2f MB   ratio %.2f (at most 1.5)\n",
        exported / 1e6, jpeg90 / 1e6, double(exported) / double(jpeg90));
    std::printf("  slides as script %8.2f MB (base64 data: 4/3 of the pictures; quality %d)\n",
                slideScripts / 1e6, web::kJpegQuality);
    std::fflush(stdout);

    // The page in the headless browser.
    QProcess browser;
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    browser.start(QStringLiteral(VELMIX_BROWSER_RUNNER),
                  {QStringLiteral(VELMIX_NODE_DIR), QStringLiteral(VELMIX_BROWSER_BENCH), target});
    if (!browser.waitForFinished(600000) || browser.exitCode() != 0) {
        std::fprintf(stderr, "the browser part failed\n");
        return 1;
    }
    return 0;
}
