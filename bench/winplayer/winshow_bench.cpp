// The Windows show program's figures, each beside its reference in one run:
//  - the Windows player's size without a show, against 1 MB;
//  - start to first slide under wine (warm), against the Linux self-contained show program's
//    later starts, for the sample show; beside it wine's own floor (winefloor.cpp: a program
//    with the same imports that paints one window) and, with --before PLAYER, an earlier
//    Windows player carrying the same show;
//  - private memory under wine while playing a show of about 300 MB (50 photos of 2400 x 1600
//    and 288 MB of music), against 60 MB;
//  - building a Windows show program of 50 photos, against drawing the 50 slides plus writing a
//    file of the program's size.
//
//   bench_winshow [--linux-player STANDALONE | --linux-show PROGRAM] [--rounds N]
//                 [--before VELMIX-WINPLAYER.EXE]
// --linux-show: a self-contained Linux show program of the sample show built earlier.
// The wine prefix, the X server (DISPLAY must name one) and all files live in a temporary folder.
#include "benchprocess.h"
#include "export/slideframes.h"
#include "export/timeline.h"
#include "export/wavheader.h"
#include "render/benchphotos.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "winplayer/windowsshow.h"

#include <cstdio>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace velmix;
using bench::medianOf;
using bench::statusMb;

namespace {

QString binary(const char* name) {
    return QStringLiteral(VELMIX_BIN_DIR "/") + QLatin1String(name);
}

struct Start {
    double seconds = 0;
    double anonMb = 0; // private memory after the first slide, while playing
    double peakMb = 0; // the largest private memory seen
};

// Starts `command`, waits for `marker` in its output (sampling its private memory), lets it
// play for `playMs`, then ends it.
Start startAndWatch(const QStringList& command, const QProcessEnvironment& env,
                    const QByteArray& marker, int playMs) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted(20000))
        qFatal("cannot start %s", qPrintable(command.first()));
    const qint64 pid = process.processId();
    Start s;
    QByteArray out;
    while (!out.contains(marker)) {
        s.peakMb = std::max(s.peakMb, statusMb(pid, "RssAnon:"));
        if (process.waitForReadyRead(2))
            out += process.readAllStandardOutput();
        if (process.state() != QProcess::Running || clock.elapsed() > 180000)
            qFatal("%s: no first slide (%s)", qPrintable(command.join(' ')), out.constData());
    }
    s.seconds = clock.nsecsElapsed() / 1e9;
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < playMs) {
        s.peakMb = std::max(s.peakMb, statusMb(pid, "RssAnon:"));
        QThread::msleep(10);
    }
    s.anonMb = statusMb(pid, "RssAnon:");
    process.kill();
    process.waitForFinished(10000);
    return s;
}

void run(const QStringList& command) {
    QProcess p;
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qFatal("failed: %s\n%s", qPrintable(command.join(' ')),
               p.readAllStandardError().constData());
}

QString makeProject(const QString& dir, const QStringList& photos, int seconds,
                    const QList<QByteArray>& music) {
    QList<QByteArray> list;
    for (const QString& p : photos)
        list << p.toUtf8();
    ProjectStore store;
    using namespace schema;
    write(store, kGlobal, ImageList, list);
    write(store, kGlobal, Seconds, seconds);
    write(store, kGlobal, Music, music);
    write(store, kGlobal, Width, 1280);
    write(store, kGlobal, Height, 720);
    store.setFileName(QDir(dir).filePath(QStringLiteral("show%1.vlx").arg(photos.size())));
    store.saveToFile();
    return store.fileName();
}

// A WAV of `bytes` bytes of quiet sound.
QByteArray writeWav(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const quint32 data = quint32(bytes & ~qint64(3));
    file.write(video::pcmWavHeader(2, 44100, data));
    const QByteArray block(1 << 20, '\x01');
    for (qint64 left = data; left > 0; left -= block.size())
        file.write(block.constData(), std::min<qint64>(left, block.size()));
    return path.toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString linuxPlayer = binary("standalone");
    QString builtLinuxShow;
    QString beforePlayer;
    int rounds = 2;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--linux-player")
            linuxPlayer = args[++i];
        else if (args[i] == "--linux-show")
            builtLinuxShow = args[++i];
        else if (args[i] == "--before")
            beforePlayer = args[++i];
        else if (args[i] == "--rounds")
            rounds = args[++i].toInt();
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        qFatal("DISPLAY must name an X server (Xvfb) for wine");
    QTemporaryDir dir;
    const QString cli = binary("velmix-cli");
    const QString player = binary(winshow::kWindowsPlayerName);

    // 1. The player's size.
    const double playerMb = QFileInfo(player).size() / 1048576.0;
    std::printf("Windows player without a show: %.3f MB (limit 1 MB, ratio %.2f)\n", playerMb,
                playerMb / 1.0);

    // 2. Start to first slide: the sample show on both sides, warm.
    QProcessEnvironment wine = QProcessEnvironment::systemEnvironment();
    wine.insert("WINEPREFIX", dir.filePath("prefix"));
    wine.insert("WINEDEBUG", "-all");
    wine.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    {
        QProcess boot;
        boot.setProcessEnvironment(wine);
        boot.start(QStringLiteral(VELMIX_WINE), {"wineboot", "-i"});
        if (!boot.waitForFinished(300000))
            qFatal("wineboot did not finish");
    }
    // A persistent wine server: later starts find wine running, as later starts of the Linux
    // program find its runtime unpacked.
    const QString wineServer = QFileInfo(QStringLiteral(VELMIX_WINE)).dir().filePath("wineserver");
    {
        QProcess server;
        server.setProcessEnvironment(wine);
        server.start(wineServer, {"-p"});
        server.waitForFinished(30000);
    }
    const QString sample = QStringLiteral(VELMIX_SAMPLE_PROJECT);
    const QString winShow = dir.filePath("sample.exe");
    const QString linuxShow =
        builtLinuxShow.isEmpty() ? dir.filePath("sample-linux") : builtLinuxShow;
    run({cli, "build-standalone", sample, winShow, "--windows"});
    if (builtLinuxShow.isEmpty())
        run({cli, "build-standalone", sample, linuxShow, "--player", linuxPlayer});
    QProcessEnvironment linuxEnv = QProcessEnvironment::systemEnvironment();
    linuxEnv.insert("QT_QPA_PLATFORM", "offscreen");
    linuxEnv.insert("HOME", dir.path());
    linuxEnv.insert("XDG_RUNTIME_DIR", dir.path());
    linuxEnv.insert("VELMIX_PLAY_REPORT", "1");
    // The first start of each unpacks or warms up: only later starts are timed.
    startAndWatch({linuxShow}, linuxEnv, "shown ", 0);
    startAndWatch({VELMIX_WINE, winShow, "--trace"}, wine, "slide 0", 0);
    // The same show behind the earlier player: the package is found from the end.
    QString beforeShow;
    if (!beforePlayer.isEmpty()) {
        QFile now(winShow),
            player(QStringLiteral(VELMIX_BIN_DIR "/") + winshow::kWindowsPlayerName),
            earlier(beforePlayer);
        beforeShow = dir.filePath("before.exe");
        QFile out(beforeShow);
        if (!now.open(QIODevice::ReadOnly) || !earlier.open(QIODevice::ReadOnly) ||
            !out.open(QIODevice::WriteOnly))
            qFatal("cannot make the earlier player's show");
        out.write(earlier.readAll());
        out.write(now.readAll().mid(QFileInfo(player).size()));
        out.close();
        startAndWatch({VELMIX_WINE, beforeShow, "--trace"}, wine, "slide 0", 0);
    }
    QList<double> winStarts, linuxStarts, floorStarts, beforeStarts;
    for (int i = 0; i < rounds; ++i) {
        linuxStarts << startAndWatch({linuxShow}, linuxEnv, "shown ", 0).seconds;
        winStarts << startAndWatch({VELMIX_WINE, winShow, "--trace"}, wine, "slide 0", 0).seconds;
        floorStarts << startAndWatch({VELMIX_WINE, VELMIX_WINE_FLOOR}, wine, "slide 0", 0).seconds;
        if (!beforeShow.isEmpty())
            beforeStarts
                << startAndWatch({VELMIX_WINE, beforeShow, "--trace"}, wine, "slide 0", 0).seconds;
    }
    std::printf("start to first slide: Windows program under wine %.3f s, Linux self-contained "
                "program (later starts) %.3f s, ratio %.2f (limit 2)\n",
                medianOf(winStarts), medianOf(linuxStarts),
                medianOf(winStarts) / medianOf(linuxStarts));
    std::printf("  wine's floor (a window painted by a program with the same imports) %.3f s: "
                "ratio %.2f to the Linux program; the player takes %.2f of the floor\n",
                medianOf(floorStarts), medianOf(floorStarts) / medianOf(linuxStarts),
                medianOf(winStarts) / medianOf(floorStarts));
    if (!beforeStarts.isEmpty())
        std::printf("  the earlier player with the same show %.3f s (ratio %.2f to the Linux "
                    "program)\n",
                    medianOf(beforeStarts), medianOf(beforeStarts) / medianOf(linuxStarts));

    // 3. Memory while playing a show of about 300 MB (50 photos, the rest music).
    const QStringList photos =
        bench::ensurePhotos(QDir::temp().filePath("velmix-bench-photos-2400x1600"), 50, 2400, 1600);
    QList<double> buildMs, referenceMs;
    QString bigShow;
    {
        QList<QByteArray> music;
        for (int i = 0; i < 12; ++i)
            music << writeWav(dir.filePath(QStringLiteral("track%1.wav").arg(i)), 24'000'000);
        const QString project = makeProject(dir.path(), photos, 1, music);
        bigShow = dir.filePath("big.exe");
        run({cli, "build-standalone", project, bigShow, "--windows"});
        const double sizeMb = QFileInfo(bigShow).size() / 1048576.0;
        const Start s = startAndWatch({VELMIX_WINE, bigShow, "--trace"}, wine, "slide 0", 5000);
        std::printf("playing a %.0f MB Windows show under wine: private memory %.1f MB, largest "
                    "%.1f MB (limit 60 MB, ratio %.2f)\n",
                    sizeMb, s.anonMb, s.peakMb, s.peakMb / 60.0);
        QFile::remove(bigShow);
    }

    // 4. Building the 50-photo Windows program against drawing its slides plus writing it.
    const QString project = makeProject(dir.path(), photos, 3, {});
    const auto store = ProjectStore::fromFile(project);
    bench::warmFiles(photos);
    for (int i = 0; i < rounds; ++i) {
        const QString target = dir.filePath("fifty.exe");
        QElapsedTimer clock;
        clock.start();
        winshow::WindowsShowSettings settings;
        settings.playerFile = player;
        winshow::buildWindowsShow(*store, target, settings);
        buildMs << clock.nsecsElapsed() / 1e6;
        const qint64 size = QFileInfo(target).size();
        QFile::remove(target);

        clock.restart();
        video::ExportSettings video;
        const video::Timeline timeline = video::makeTimeline(*store, video, 0);
        video::SlideFrames frames(*store, timeline, nullptr);
        for (int s = 0; s < int(timeline.slides.size()); ++s)
            frames.drawSlide(s);
        const double drawMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        QFile out(dir.filePath("plain.bin"));
        out.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        for (qint64 left = size; left > 0; left -= block.size())
            out.write(block.constData(), std::min<qint64>(left, block.size()));
        out.flush();
        out.close();
        referenceMs << drawMs + clock.nsecsElapsed() / 1e6;
        QFile::remove(out.fileName());
    }
    std::printf("building a 50-photo Windows show program: %.0f ms; drawing the slides plus "
                "writing the file %.0f ms; ratio %.2f (limit 1.5)\n",
                medianOf(buildMs), medianOf(referenceMs),
                medianOf(buildMs) / medianOf(referenceMs));
    QProcess stop;
    stop.setProcessEnvironment(wine);
    stop.start(wineServer, {"-k"});
    stop.waitForFinished(30000);
    return 0;
}
