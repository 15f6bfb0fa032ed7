// Phones' HEIC photos of 12 megapixels, each figure beside its reference in the same run:
//  - strip thumbnails of 40 photos on two threads, beside Debian's heif-thumbnailer (two
//    processes at a time, one per photo);
//  - one photo decoded at show size (1920 x 1080), beside heif-convert writing it as a JPEG;
//  - adding a folder of 200 HEIC photos until the strip is complete, beside the same folder
//    as JPEGs.
// The HEICs are made once from the JPEG photos by Debian's heif-enc and kept for the next run.
#include "benchphotos.h"
#include "editorbench.h"

#include "render/picturedecoder.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmix;

namespace {

// Encoding a 12-megapixel HEIC takes a while: a few distinct photos,
// linked under many names (decoding costs the same; the page cache holds the distinct ones).
constexpr int kThumbnailPhotos = 40, kFolderPhotos = 200, kDistinct = 5, kRounds = 3;
constexpr int kDecodePhotos = 5;

// HEICs of `jpegs` as phones store them (a 320-pixel thumbnail beside the picture), written by
// Debian's heif-enc once and kept for the next run.
QStringList ensureHeics(const QString& heifEnc, const QStringList& jpegs, const QString& folder) {
    QDir().mkpath(folder);
    QStringList files;
    for (const QString& jpeg : jpegs) {
        const QString path = QDir(folder).filePath(QFileInfo(jpeg).completeBaseName() + ".heic");
        files << path;
        if (QFileInfo(path).size() > 0)
            continue;
        QProcess enc;
        enc.start(heifEnc,
                  {"-q", "80", "-t", "320", "-p", "preset=ultrafast", "-o", path + ".part", jpeg});
        if (!enc.waitForFinished(600000) || enc.exitCode() != 0 ||
            !QFile::rename(path + ".part", path))
            qFatal("heif-enc failed on %s: %s", qPrintable(jpeg),
                   enc.readAllStandardError().constData());
    }
    return files;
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
    std::fflush(stdout); // each figure as soon as it is known: the whole run takes minutes
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    const QString root = bench::photoFolder(argc, argv);
    std::printf("Preparing %d HEIC and JPEG photos of 4000 x 3000 in %s ...\n", kDistinct,
                qPrintable(root));
    std::fflush(stdout);
    const QString heifEnc = QStandardPaths::findExecutable("heif-enc");
    const QString thumbnailer = QStandardPaths::findExecutable("heif-thumbnailer");
    const QString convert = QStandardPaths::findExecutable("heif-convert");
    if (heifEnc.isEmpty() || thumbnailer.isEmpty() || convert.isEmpty())
        qFatal("heif-enc, heif-thumbnailer and heif-convert are needed (scripts/install-deps.sh)");
    const QStringList jpegs = bench::ensurePhotos(root + "/distinct", kDistinct, 4000, 3000);
    const QStringList heics = ensureHeics(heifEnc, jpegs, root + "/heic-from-jpeg");
    const QStringList thumbSet = bench::linkedSet(heics, root + "/heic-set40", kThumbnailPhotos);
    QTemporaryDir out;

    std::printf("\nHEIC photos of 12 megapixels, median of %d rounds\n", kRounds);
    printRatio(
        "Strip thumbnails (100 x 100), 2 threads, ms per photo over 40 photos",
        bench::thumbnailsMsPerPhoto(thumbSet, 2, kRounds),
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
