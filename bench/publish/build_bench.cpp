// Builds a show program of about 2 GB of pictures and music with `velmix-cli build-standalone`
// and sets its wall time and peak memory beside `cat` of the same files into one file (and
// beside cat followed by a sync of that file, as the build ends with one fdatasync).
//
//   bench_publish_build [GIGABYTES] [ROUNDS]      defaults: 2 and 3
//
// The generated files live in a temporary folder that is deleted at the end.
#include "benchprocess.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <unistd.h>
#include <vector>

namespace {

using Run = velmix::bench::ProcessRun;

Run run(const QStringList& command) {
    return velmix::bench::runProcess(command);
}

// `head` (the signature that makes the show take the file for a picture or a sound), then
// random bytes up to `size`.
void writeFile(const QString& name, const QByteArray& head, qint64 size, uint64_t seed) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    file.write(head);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 left = size - head.size(); left > 0;) {
        auto* words = reinterpret_cast<uint64_t*>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / 8; ++i) {
            seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
            words[i] = seed;
        }
        const qint64 n = std::min<qint64>(left, chunk.size());
        file.write(chunk.constData(), n);
        left -= n;
    }
}

// Reads the files so the timed runs start from the page cache, as cat's does.
void warm(const QStringList& files) {
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (const QString& name : files) {
        QFile file(name);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        while (file.read(chunk.data(), chunk.size()) > 0) {
        }
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double gigabytes = argc > 1 ? QByteArray(argv[1]).toDouble() : 2.0;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString bin = QStringLiteral(VELMIX_BIN_DIR);
    const QString cli = bin + "/velmix-cli";
    const QString player =
        QFile::exists(bin + "/standalone") ? bin + "/standalone" : cli; // any program will do

    QTemporaryDir dir(QDir::tempPath() + "/velmix-bench-XXXXXX");
    const qint64 total = qint64(gigabytes * 1e9);
    // The media, the show program and cat's copy side by side, with room to spare.
    const qint64 free = QStorageInfo(dir.path()).bytesAvailable();
    if (free < 3 * total + (qint64(1) << 30)) {
        std::printf("not enough free disk space: %.1f GB free, %.1f GB needed\n", free / 1e9,
                    (3 * total + (qint64(1) << 30)) / 1e9);
        return 1;
    }

    // Three quarters pictures of 8 MB, a quarter music of 40 MB.
    std::printf("generating %.2f GB of pictures and music in %s ...\n", total / 1e9,
                qPrintable(dir.path()));
    QList<QByteArray> pictures, music;
    // The self-contained form when this build has its launcher and runtime: cat copies them in
    // the player's place.
    const bool selfContained = QFile::exists(bin + "/velmix-launcher") &&
                               QFile::exists(bin + "/velmix-runtime.pack") && player != cli;
    QStringList files = selfContained
                            ? QStringList{bin + "/velmix-launcher", bin + "/velmix-runtime.pack"}
                            : QStringList{player};
    const qint64 pictureSize = 8'000'000, musicSize = 40'000'000;
    for (qint64 made = 0; made < total * 3 / 4; made += pictureSize)
        pictures << dir.filePath(QStringLiteral("picture%1.jpg").arg(pictures.size())).toUtf8();
    for (qint64 made = 0; made < total / 4; made += musicSize)
        music << dir.filePath(QStringLiteral("track%1.mp3").arg(music.size())).toUtf8();
    for (const QByteArray& p : pictures) {
        writeFile(QString::fromUtf8(p), QByteArray("\xFF\xD8\xFF\xE0", 4), pictureSize,
                  0x9E3779B97F4A7C15ull + files.size());
        files << QString::fromUtf8(p);
    }
    for (const QByteArray& m : music) {
        writeFile(QString::fromUtf8(m), QByteArray("ID3\x03\0\0\0\0\0\0", 10), musicSize,
                  0xC2B2AE3D27D4EB4Full + files.size());
        files << QString::fromUtf8(m);
    }
    velmix::ProjectStore store;
    velmix::schema::write(store, velmix::schema::kGlobal, velmix::schema::ImageList, pictures);
    velmix::schema::write(store, velmix::schema::kGlobal, velmix::schema::Music, music);
    store.setFileName(dir.filePath("show.vlx"));
    store.saveToFile();

    // The generated files go to disk now, not while the first round is being timed.
    ::sync();

    const QString show = dir.filePath("show.exe");
    const QString catOut = dir.filePath("cat.out");
    QString catCommand = "cat";
    for (const QString& f : files)
        catCommand += " '" + f + "'";
    catCommand += " > '" + catOut + "'";

    std::vector<double> build, cat, catSync;
    long buildPeak = 0, catPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(catOut);
        warm(files);
        const Run c = run({"/bin/sh", "-c", catCommand});
        cat.push_back(c.seconds);
        catPeak = std::max(catPeak, c.peakKb);
        QFile::remove(catOut);
        warm(files);
        catSync.push_back(run({"/bin/sh", "-c", catCommand + " && sync '" + catOut + "'"}).seconds);
        QFile::remove(catOut);

        QFile::remove(show);
        warm(files);
        QStringList command{cli, "build-standalone", store.fileName(), show, "--player", player};
        if (!selfContained)
            command << "--lean";
        const Run b = run(command);
        build.push_back(b.seconds);
        buildPeak = std::max(buildPeak, b.peakKb);
        std::printf("round %d: build %.2f s, cat %.2f s, cat+sync %.2f s\n", round + 1,
                    build.back(), cat.back(), catSync.back());
    }
    const double showSize = QFileInfo(show).size() / 1e9;
    QFile::remove(show);

    std::printf("\n%s show program of %.2f GB (%lld pictures, %lld music files), median of %d:\n",
                selfContained ? "self-contained" : "lean", showSize, qlonglong(pictures.size()),
                qlonglong(music.size()), rounds);
    std::printf("  build-standalone   %6.2f s\n", median(build));
    std::printf("  cat                %6.2f s   ratio build/cat      %.2f\n", median(cat),
                median(build) / median(cat));
    std::printf("  cat + sync         %6.2f s   ratio build/cat+sync %.2f   (goal <= 1.3)\n",
                median(catSync), median(build) / median(catSync));
    std::printf("  peak memory: build %.1f MB, cat %.1f MB   (goal < 150 MB)\n", buildPeak / 1024.0,
                catPeak / 1024.0);
    return 0;
}
