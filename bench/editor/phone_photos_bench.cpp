// Phones' HEIC photos of 12 megapixels, each figure beside its reference in the same run:
//  - strip thumbnails of 40 photos on two threads, beside Debian's heif-thumbnailer (two
//    processes at a time, one per photo);
//  - one photo decoded at show size (1920 x 1080), beside heif-convert writing it as a JPEG;
//  - adding a folder of 200 HEIC photos until the strip is complete, beside the same folder
//    as JPEGs.
// The photos are made once with libheif's HEVC encoder, each with a 320-pixel thumbnail as
// phones store, and kept for the next run.
#include "benchphotos.h"
#include "editorbench.h"

#include "render/picturedecoder.h"
#include "render/thumbnailer.h"

#include <libheif/heif.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmix;

namespace {

// Encoding a 12-megapixel HEIC takes the better part of a minute here: a few distinct photos,
// linked under many names (decoding costs the same; the page cache holds the distinct ones).
constexpr int kThumbnailPhotos = 40, kFolderPhotos = 200, kDistinct = 5, kRounds = 3;
constexpr int kDecodePhotos = 5;

void require(heif_error e, const char* what) {
    if (e.code != heif_error_Ok)
        qFatal("cannot write the HEIC photo (%s): %s", what, e.message);
}

heif_error appendTo(heif_context*, const void* data, size_t size, void* out) {
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

QByteArray encodeHeic(const QImage& photo) {
    const QImage rgb = photo.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    require(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, &image),
            "image");
    require(heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8),
            "plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    require(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder),
            "encoder");
    heif_encoder_set_lossy_quality(encoder, 80);
    heif_encoder_set_parameter(encoder, "preset", "ultrafast");
    heif_image_handle* handle = nullptr;
    require(heif_context_encode_image(context, image, encoder, nullptr, &handle), "encode");
    require(heif_context_encode_thumbnail(context, image, handle, encoder, nullptr, 320, nullptr),
            "thumbnail");
    QByteArray out;
    heif_writer writer{1, appendTo};
    require(heif_context_write(context, &writer, &out), "write");
    heif_image_handle_release(handle);
    heif_encoder_release(encoder);
    heif_context_free(context);
    heif_image_release(image);
    return out;
}

QStringList ensureHeics(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("photo%1.heic").arg(i, 2, 10, QChar('0')));
        files << path;
        if (QFileInfo(path).size() > 0)
            continue;
        QFile out(path + ".part");
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(encodeHeic(bench::makePhoto(4000, 3000, i))) <= 0 || !out.rename(path))
            qFatal("cannot write %s", qPrintable(path));
    }
    return files;
}

double thumbnailerMsPerPhoto(const QStringList& files) {
    QList<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        bench::warmFiles(files);
        std::atomic<int> ok{0};
        render::Thumbnailer thumbnailer(2);
        QObject::connect(
            &thumbnailer, &render::Thumbnailer::thumbnailReady, &thumbnailer,
            [&](int, const QString&, const QImage& img) { ok += img.width() == 100; },
            Qt::DirectConnection);
        QElapsedTimer t;
        t.start();
        thumbnailer.add(files);
        thumbnailer.waitForDone();
        rounds << double(t.nsecsElapsed()) / 1e6 / files.size();
        if (ok != files.size())
            qFatal("only %d of %d thumbnails were made", int(ok), int(files.size()));
    }
    return bench::medianOf(rounds);
}

// Runs `program` once per file with `argsFor(file, index)`, `parallel` at a time; ms per file.
template <typename Args>
double processesMsPerFile(const QString& program, const QStringList& files, int parallel,
                          Args argsFor) {
    QList<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        bench::warmFiles(files);
        QElapsedTimer t;
        t.start();
        QList<QProcess*> running;
        int next = 0;
        while (next < files.size() || !running.isEmpty()) {
            while (next < files.size() && running.size() < parallel) {
                auto* p = new QProcess;
                p->start(program, argsFor(files[next], next));
                ++next;
                running << p;
            }
            QProcess* first = running.takeFirst();
            if (!first->waitForFinished(600000) || first->exitCode() != 0)
                qFatal("%s failed: %s", qPrintable(program),
                       first->readAllStandardError().constData());
            delete first;
        }
        rounds << double(t.nsecsElapsed()) / 1e6 / files.size();
    }
    return bench::medianOf(rounds);
}

double showSizeDecodeMs(const QStringList& files) {
    QList<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        bench::warmFiles(files);
        QElapsedTimer t;
        t.start();
        for (const QString& path : files) {
            render::PictureReader reader = render::PictureReader::fromFile(path);
            const QSize size = render::fitInto(reader.size(), QSize(1920, 1080));
            if (reader.read(size).size() != size)
                qFatal("decoded at the wrong size");
        }
        rounds << double(t.nsecsElapsed()) / 1e6 / files.size();
    }
    return bench::medianOf(rounds);
}

void printRatio(const char* what, double ours, double theirs, const char* reference, double goal) {
    std::printf("%s\n  velmix %9.1f   %-28s %9.1f   ratio %5.2f (goal: at most %.1f)\n", what, ours,
                reference, theirs, ours / theirs, goal);
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString root = bench::photoFolder(argc, argv);
    std::printf("Preparing %d HEIC and JPEG photos of 4000 x 3000 in %s ...\n", kDistinct,
                qPrintable(root));
    std::fflush(stdout);
    const QStringList heics = ensureHeics(root + "/heic-distinct", kDistinct);
    const QStringList jpegs = bench::ensurePhotos(root + "/distinct", kDistinct, 4000, 3000);
    const QStringList thumbSet = bench::linkedSet(heics, root + "/heic-set40", kThumbnailPhotos);

    const QString thumbnailer = QStandardPaths::findExecutable("heif-thumbnailer");
    const QString convert = QStandardPaths::findExecutable("heif-convert");
    if (thumbnailer.isEmpty() || convert.isEmpty())
        qFatal("heif-thumbnailer and heif-convert are needed (scripts/install-deps.sh)");
    QTemporaryDir out;

    std::printf("\nHEIC photos of 12 megapixels, median of %d rounds\n", kRounds);
    printRatio(
        "Strip thumbnails (100 x 100), 2 threads, ms per photo over 40 photos",
        thumbnailerMsPerPhoto(thumbSet),
        processesMsPerFile(
            thumbnailer, thumbSet, 2,
            [&](const QString& file, int i) {
                return QStringList{"-s", "100", file, out.filePath(QString::number(i) + ".png")};
            }),
        "heif-thumbnailer -s 100", 1.0);
    const QStringList decodeSet = heics.mid(0, kDecodePhotos);
    printRatio(
        "Full decode at show size (fitted into 1920 x 1080), ms per photo",
        showSizeDecodeMs(decodeSet),
        processesMsPerFile(convert, decodeSet, 1,
                           [&](const QString& file, int i) {
                               return QStringList{file, out.filePath(QString::number(i) + ".jpg")};
                           }),
        "heif-convert to JPEG", 1.2);

    const QStringList heicFolder = bench::linkedSet(heics, root + "/heic-set200", kFolderPhotos);
    const QStringList jpegFolder = bench::linkedSet(jpegs, root + "/jpeg-set200", kFolderPhotos);
    bench::BenchEditor b;
    QList<double> heicSeconds, jpegSeconds;
    for (int r = 0; r < 2; ++r) {
        bench::warmFiles(jpegFolder);
        jpegSeconds << bench::addFolderInEditor(b, QFileInfo(jpegFolder.first()).path(),
                                                kFolderPhotos)
                           .seconds;
        bench::warmFiles(heicFolder);
        heicSeconds << bench::addFolderInEditor(b, QFileInfo(heicFolder.first()).path(),
                                                kFolderPhotos)
                           .seconds;
    }
    printRatio("Adding a folder of 200 photos until the strip is complete, seconds (median of 2)",
               bench::medianOf(heicSeconds), bench::medianOf(jpegSeconds), "the same as JPEGs",
               1.2);
    return 0;
}
