// How a show program starts as its show grows: show programs of about 6, 200 and 600 MB of
// 12-megapixel JPEGs, each timed to its report (VELMIX_SHOW_REPORT=1) and to its first slide shown
// (VELMIX_PLAY_REPORT=1, offscreen), with its private memory (RssAnon) while playing and the
// largest seen, sampled from /proc. Printed beside the same figures of an earlier player when one
// is named, and as ratios to the smallest show.
//
//   bench_show_start [--before STANDALONE] [--rounds N] [--keep DIR] [--music MB] [SIZE_MB ...]
//                                                              defaults: 3 rounds, 6 200 600 MB
//
// --music adds that much music to every show, as WAV files of up to 25 MB each.
//
// Everything is made in a temporary folder that is deleted at the end (and after each size);
// --keep moves each size's show program into DIR instead, to look at it further.
#include "benchprocess.h"
#include "export/wavheader.h"
#include "render/benchphotos.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>
#include <vector>

namespace {

using velmix::bench::medianOf;
using velmix::bench::statusMb;

struct Figures {
    double reportSeconds = 0;
    double firstSlideSeconds = 0;
    double playingAnonMb = 0; // RssAnon after the first slide, settled
    double peakAnonMb = 0;    // the largest RssAnon seen from start to then
    double peakRssMb = 0;     // VmHWM: file pages touched included
};

QProcessEnvironment environment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home); // the music folder lands in the temporary folder
    env.insert("XDG_RUNTIME_DIR", home);
    return env;
}

double timeToReport(const QString& show, const QString& home) {
    QProcess process;
    QProcessEnvironment env = environment(home);
    env.insert("VELMIX_SHOW_REPORT", "1");
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(show, {});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("%s: no report", qPrintable(show));
    return timer.nsecsElapsed() / 1e9;
}

// Starts the show, waits for its first "shown" line while sampling its memory, lets it settle a
// moment, then ends it.
void playToFirstSlide(const QString& show, const QString& home, Figures& f) {
    QProcess process;
    QProcessEnvironment env = environment(home);
    env.insert("VELMIX_PLAY_REPORT", "1");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(show, {});
    if (!process.waitForStarted())
        qFatal("%s: cannot start", qPrintable(show));
    const qint64 pid = process.processId();
    double peakAnon = 0, peakRss = 0;
    auto sample = [&] {
        peakAnon = std::max(peakAnon, statusMb(pid, "RssAnon:"));
        peakRss = std::max(peakRss, statusMb(pid, "VmHWM:"));
    };
    QByteArray out;
    while (!out.contains("shown ")) {
        sample();
        if (process.waitForReadyRead(2))
            out += process.readAllStandardOutput();
        if (process.state() != QProcess::Running || timer.elapsed() > 120000)
            qFatal("%s: no slide shown", qPrintable(show));
    }
    f.firstSlideSeconds = timer.nsecsElapsed() / 1e9;
    // Playing: the next picture is decoded ahead meanwhile.
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < 700) {
        sample();
        QThread::msleep(5);
    }
    f.playingAnonMb = statusMb(pid, "RssAnon:");
    f.peakAnonMb = peakAnon;
    f.peakRssMb = peakRss;
    process.kill();
    process.waitForFinished();
    if (!out.contains("picture 4000x3000"))
        qFatal("%s: the first slide came without its picture: %s", qPrintable(show),
               out.constData());
}

Figures measure(const QString& show, const QString& home, int rounds) {
    QList<double> report, first, anon, peakAnon, peakRss;
    for (int i = 0; i < rounds; ++i) {
        velmix::bench::warmFiles({show});
        report << timeToReport(show, home);
        Figures f;
        playToFirstSlide(show, home, f);
        first << f.firstSlideSeconds;
        anon << f.playingAnonMb;
        peakAnon << f.peakAnonMb;
        peakRss << f.peakRssMb;
    }
    return {medianOf(report), medianOf(first), medianOf(anon), medianOf(peakAnon),
            medianOf(peakRss)};
}

// A 16-bit stereo 44.1 kHz WAV of `bytes` bytes of sound: a quiet saw wave.
void writeWav(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const quint32 data = quint32(bytes & ~qint64(3));
    file.write(velmix::video::pcmWavHeader(2, 44100, data));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); i += 2) {
        const qint16 sample = qint16(((i / 4) % 100) * 20 - 1000);
        block[i] = char(sample);
        block[i + 1] = char(sample >> 8);
    }
    for (qint64 left = data; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
}

QList<QByteArray> makeMusic(const QString& dir, int megabytes) {
    QList<QByteArray> list;
    constexpr qint64 kTrack = 25'000'000;
    for (qint64 left = qint64(megabytes) * 1'000'000; left > 0; left -= kTrack) {
        const QString path = QDir(dir).filePath(QStringLiteral("track%1.wav").arg(list.size()));
        writeWav(path, std::min(left, kTrack));
        list << path.toUtf8();
    }
    return list;
}

// A project of `slides` distinct slide files (hard links of a few photos: each is stored again).
QString makeProject(const QString& dir, const QStringList& photos, int slides,
                    const QList<QByteArray>& music) {
    QList<QByteArray> list;
    for (int i = 0; i < slides; ++i) {
        const QString path =
            QDir(dir).filePath(QStringLiteral("slide%1.jpg").arg(i, 4, 10, QChar('0')));
        const QString& photo = photos[i % photos.size()];
        if (::link(QFile::encodeName(photo).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(photo, path);
        list << path.toUtf8();
    }
    velmix::ProjectStore store;
    using namespace velmix::schema;
    write(store, kGlobal, ImageList, list);
    write(store, kGlobal, Seconds, 2);
    write(store, kGlobal, ProjectTitle, QByteArray("Start bench"));
    write(store, kGlobal, Music, music);
    store.setFileName(QDir(dir).filePath("show.vlx"));
    store.saveToFile();
    return store.fileName();
}

void buildShow(const QString& cli, const QString& project, const QString& out,
               const QString& player) {
    QStringList command{cli, "build-standalone", project, out};
    // An earlier player makes today's light form; the current build the self-contained one.
    if (!player.isEmpty())
        command << "--lean"
                << "--player" << player;
    velmix::bench::runProcess(command);
}

void printFigures(const char* who, double mb, const Figures& f, const Figures& smallest) {
    std::printf("%-6s show %4.0f MB  report %6.3f s (%4.2fx)  first slide %6.3f s (%4.2fx)  "
                "RssAnon playing %6.1f MB (+%6.1f)  peak %6.1f MB  VmHWM %6.1f MB\n",
                who, mb, f.reportSeconds, f.reportSeconds / smallest.reportSeconds,
                f.firstSlideSeconds, f.firstSlideSeconds / smallest.firstSlideSeconds,
                f.playingAnonMb, f.playingAnonMb - smallest.playingAnonMb, f.peakAnonMb,
                f.peakRssMb);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString before, keep;
    int rounds = 3;
    int musicMb = 0;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--before" && i + 1 < argc)
            before = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--keep" && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
        else if (a == "--music" && i + 1 < argc)
            musicMb = std::max(0, atoi(argv[++i]));
        else
            sizes << a.toInt();
    }
    if (sizes.isEmpty())
        sizes = {6, 200, 600};
    const QString bin = QStringLiteral(VELMIX_BIN_DIR);
    const QString cli = bin + "/velmix-cli";

    QTemporaryDir dir(QDir::tempPath() + "/velmix-bench-start-XXXXXX");
    const qint64 need =
        (qint64(*std::max_element(sizes.begin(), sizes.end())) + musicMb) * 2'200'000 +
        (qint64(100) << 20);
    if (QStorageInfo(dir.path()).bytesAvailable() < need) {
        std::printf("not enough free disk space in %s: %.1f GB needed\n", qPrintable(dir.path()),
                    need / 1e9);
        return 1;
    }
    std::printf("making 12-megapixel photos in %s ...\n", qPrintable(dir.path()));
    const QStringList photos = velmix::bench::ensurePhotos(dir.filePath("photos"), 6, 4000, 3000);
    qint64 photoBytes = 0;
    for (const QString& p : photos)
        photoBytes += QFile(p).size();
    const double photoMb = photoBytes / 1e6 / photos.size();
    QDir().mkpath(dir.filePath("music"));
    const QList<QByteArray> music = makeMusic(dir.filePath("music"), musicMb);
    std::printf(
        "photos of %.1f MB on average; %d MB of music in %lld file(s); %d round(s) each\n\n",
        photoMb, musicMb, static_cast<long long>(music.size()), rounds);

    Figures smallestNew, smallestOld;
    for (int size : sizes) {
        // At least two slides, so the player decodes ahead as in any real show.
        const int slides = std::max(2, int(size / photoMb + 0.5));
        QDir(dir.filePath("slides")).removeRecursively();
        QDir().mkpath(dir.filePath("slides"));
        const QString project = makeProject(dir.filePath("slides"), photos, slides, music);
        const QString show = dir.filePath("show");
        buildShow(cli, project, show, {});
        // The show it carries: the program's own bytes left out.
        const double mb = (QFile(show).size() - QFile(bin + "/standalone").size()) / 1e6;
        const Figures now = measure(show, dir.path(), rounds);
        if (size == sizes.first())
            smallestNew = now;
        if (!before.isEmpty()) {
            buildShow(cli, project, show, before);
            const Figures old = measure(show, dir.path(), rounds);
            if (size == sizes.first())
                smallestOld = old;
            printFigures("before", mb, old, smallestOld);
        }
        printFigures("now", mb, now, smallestNew);
        if (!keep.isEmpty()) {
            buildShow(cli, project, show, {});
            QFile::rename(show, QDir(keep).filePath(QStringLiteral("show%1").arg(size)));
        }
        QFile::remove(show);
    }
    std::printf("\n(ratios are to the smallest show of the same player; goals: the largest within "
                "1.3x of the smallest and under 0.3 s to the first slide, RssAnon within 50 MB)\n");
    return 0;
}
