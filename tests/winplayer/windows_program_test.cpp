// The Windows show program run under wine on a private X server: it starts and shows the first
// slide, steps with keys and bar buttons, runs its timer, plays to its end and exits 0; its
// frames equal the native effects' frames byte for byte; a cut program is refused with a
// message; it imports only DLLs every Windows has.
#include "effects/effect.h"
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "testutils.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"
#include "webshow/movingslide.h"
#include "winplayer/showinfo.h"
#include "winplayer/showpackage.h"
#include "winplayer/windowsshow.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace velmix;

namespace {

// The private X server and wine prefix all tests of this file share.
class WineSession {
public:
    // Builds the session on the first call only and hands out the same one after that, so Xvfb
    // starts and the prefix is prepared once per test process. The static object is destroyed at
    // process exit, which stops wine and the X server.
    static WineSession& get() {
        static WineSession session;
        return session;
    }
    // Stays empty while the session is usable. SetUp refuses every test while it holds a message,
    // so a missing X server shows up as one clear failure in each test.
    QString error;
    // DISPLAY, WINEPREFIX and the other settings made in the constructor. run() and each test's
    // own QProcess take them from here, so every Windows program meets the same display and
    // prefix.
    QProcessEnvironment environment;

    // Runs a Windows program; waits at most `ms`. The exit code, or -1 when it did not end.
    int run(const QStringList& arguments, int ms, QByteArray* output = nullptr,
            QByteArray* errors = nullptr) {
        // A fresh process per call; nothing of an earlier run is reused.
        QProcess process;
        process.setProcessEnvironment(environment);
        // The program to run is the first argument given to wine, e.g. the show's path, the probe,
        // or "wineboot".
        process.start(QStringLiteral(VELMIX_WINE), arguments);
        const bool ended = process.waitForFinished(ms);
        // On a timeout the process is killed and reaped before its output is read, so no wine
        // child outlives the call.
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
        }
        if (output)
            *output = process.readAllStandardOutput();
        if (errors)
            *errors = process.readAllStandardError();
        // A timeout or a crash (an abnormal exit status) gives -1. Otherwise the program's own
        // code comes back, e.g. 3 from the probe when it found no window.
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    // Starts Xvfb with -displayfd 1, so the server writes its chosen display number and a newline
    // to its standard output.
    WineSession() {
        // The server names its free display on the pipe: no number is assumed to be free.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        QElapsedTimer clock;
        clock.start();
        QByteArray display;
        // Reads in 500 ms steps until a full line has arrived, for at most 30 s in total.
        while (!display.contains('\n') && clock.elapsed() < 30000) {
            xvfb_.waitForReadyRead(500);
            display += xvfb_.readAllStandardOutput();
        }
        // Without a display number nothing else is set up; error stays set and SetUp fails each
        // test.
        if (!display.contains('\n')) {
            error = QStringLiteral("Xvfb did not start");
            return;
        }
        const QString prefix = QStringLiteral(VELMIX_WINE_PREFIX);
        environment = QProcessEnvironment::systemEnvironment();
        // The number Xvfb printed, trimmed of its newline and prefixed with a colon, becomes
        // DISPLAY.
        environment.insert(QStringLiteral("DISPLAY"), ":" + QString::fromLatin1(display.trimmed()));
        environment.insert(QStringLiteral("WINEPREFIX"), prefix);
        // Turns off all of wine's debug channels, so standard error carries only what the program
        // itself writes.
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // Names with an empty value are disabled in wine, so these two DLLs are never loaded in
        // the prefix.
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        // A machine without a sound card: wine's DirectShow renders no track at all ("cannot
        // render", MCI error 277) unless ALSA has a device, here one that discards the sound.
        QFile alsa(QDir(prefix).filePath(QStringLiteral("alsa-null.conf")));
        // The prefix directory may not exist before the first wineboot; the config file could not
        // be written into it otherwise.
        QDir().mkpath(prefix);
        // When the file cannot be written, ALSA_CONFIG_PATH is left unset and the system's own
        // ALSA setup applies.
        if (alsa.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // Includes the system's alsa.conf first, then replaces the default PCM with a null
            // device that accepts the sound and discards it.
            alsa.write("</usr/share/alsa/alsa.conf>\npcm.!default {\n  type null\n}\n");
            alsa.close();
            environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), alsa.fileName());
        }
        // wineboot -i runs only while the prefix has no system.reg, i.e. on its first use. It may
        // take up to 180 s, and a timeout or non-zero exit marks the session unusable.
        if (!QFile::exists(prefix + QStringLiteral("/system.reg")) &&
            run({QStringLiteral("wineboot"), QStringLiteral("-i")}, 180000) != 0)
            error = QStringLiteral("wineboot did not finish");
    }
    // Runs at static destruction, after all tests. It asks wineserver to stop, then ends Xvfb and
    // waits up to 5 s for it.
    ~WineSession() {
        QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }
    // Kept alive for the session's lifetime; the display named in environment exists only while
    // this process runs.
    QProcess xvfb_;
};

// A slide's picture from a program's package, decoded by Qt.
QImage packagedSlide(const winshow::Package& package, int index) {
    // The entry name is the index padded to four digits, e.g. index 3 gives "slides/0003".
    winshow::Entry e;
    EXPECT_TRUE(package.find(
        QStringLiteral("slides/%1").arg(index, 4, 10, QChar(u'0')).toLatin1().constData(), &e));
    // Converted to RGB32 so its bytes line up with the 32-bit frames the Windows program dumps.
    return QImage::fromData(e.data, int(e.size)).convertToFormat(QImage::Format_RGB32);
}

// A moving slide composed natively from the layers its package carries, at motion time t.
QImage movingSlide(const winshow::Package& package, const winshow::ShowInfo& info, int index,
                   double t) {
    // The settings may be null for a slide without its own; the EXPECT records that case as a
    // failure.
    const winshow::SlideSettings* own = winshow::slideSettings(info, index);
    EXPECT_TRUE(own && own->isMoving());
    // Looks up one layer by suffix, e.g. "slides/0001.picture". A missing entry gives a null image
    // rather than a failure.
    auto entry = [&](const char* suffix) {
        winshow::Entry e;
        const QByteArray name =
            QStringLiteral("slides/%1").arg(index, 4, 10, QChar(u'0')).toLatin1() + suffix;
        return package.find(name.constData(), &e)
                   ? QImage::fromData(e.data, int(e.size)).convertToFormat(QImage::Format_RGB32)
                   : QImage();
    };
    // A stacked layer is twice as tall as the result. web::unstackAlpha makes a premultiplied
    // image of half its height from the two halves, and a null input stays null.
    auto unstacked = [](const QImage& stacked) {
        if (stacked.isNull())
            return QImage();
        QImage out(stacked.width(), stacked.height() / 2, QImage::Format_ARGB32_Premultiplied);
        web::unstackAlpha(reinterpret_cast<const uint32_t*>(stacked.constBits()), out.width(),
                          out.height(), reinterpret_cast<uint32_t*>(out.bits()));
        return out;
    };
    // The stride is bytesPerLine/4 because every pixel is 32 bits. A null image gives an empty
    // PixelsView.
    auto view = [](const QImage& image) {
        return image.isNull()
                   ? fx::PixelsView{}
                   : fx::PixelsView{reinterpret_cast<const uint32_t*>(image.constBits()),
                                    image.bytesPerLine() / 4, image.width(), image.height()};
    };
    // The background is the entry with no suffix.
    const QImage background = entry("");
    // The picture is unstacked only when pictureAlpha is set; the caption is always stored
    // stacked.
    const QImage picture = own->pictureAlpha ? unstacked(entry(".picture")) : entry(".picture");
    const QImage caption = unstacked(entry(".caption"));
    // Copies the slide's geometry field by field: four box values, four clip values, the caption's
    // x and y, and the nine motion values.
    web::MovingGeometry g;
    std::copy(own->box, own->box + 4, g.box);
    std::copy(own->clip, own->clip + 4, g.clip);
    g.captionX = own->caption[0];
    g.captionY = own->caption[1];
    g.pictureAlpha = own->pictureAlpha;
    std::copy(own->motion, own->motion + 9, g.motion);
    web::MovingSlide slide;
    slide.set(view(background), view(picture), view(caption), g);
    // The output takes the background's size; draw() fills it at motion time t with a stride in
    // pixels.
    QImage out(background.size(), QImage::Format_RGB32);
    slide.draw(t, reinterpret_cast<uint32_t*>(out.bits()), out.bytesPerLine() / 4);
    return out;
}

// The native side of a frame: the same package read in place, pictures decoded by Qt, the
// effects built natively; moving slides at the motion times given.
QByteArray nativeFrame(const QByteArray& program, int slide, double progress, double fromT = 0,
                       double toT = 0) {
    // The Entry pointers point into `program`, which lives until this function returns.
    winshow::Package package;
    EXPECT_TRUE(package.open(reinterpret_cast<const uint8_t*>(program.constData()),
                             uint64_t(program.size())));
    winshow::Entry entry;
    // The show's settings are read from the same package the Windows program reads.
    EXPECT_TRUE(package.find("show.json", &entry));
    winshow::ShowInfo info;
    const char* error = nullptr;
    EXPECT_TRUE(winshow::readShowInfo(reinterpret_cast<const char*>(entry.data), size_t(entry.size),
                                      &info, &error));
    // Moving slides are composed at their motion time; still slides are decoded as packaged.
    auto picture = [&](int index, double t) {
        const winshow::SlideSettings* own = winshow::slideSettings(info, index);
        return own && own->isMoving() ? movingSlide(package, info, index, t)
                                      : packagedSlide(package, index);
    };
    // The slide the change starts from is the one before, wrapping around: with 4 slides, slide 0
    // comes from (0 + 4 - 1) % 4 = 3.
    const QImage from = picture((slide + info.slideCount - 1) % info.slideCount, fromT);
    const QImage to = picture(slide, toT);
    // At progress 1 or more no effect runs; the frame is the target slide alone.
    if (progress >= 1)
        return QByteArray(reinterpret_cast<const char*>(to.constBits()), to.sizeInBytes());
    QImage out(from.size(), QImage::Format_RGB32);
    // A negative kind is a cut. These tests expect a real effect on every change they compare
    // mid-way.
    const winshow::ChangeEffect change = winshow::changeEffectOf(info, slide);
    EXPECT_GE(change.kind, 0);
    std::unique_ptr<fx::Effect> effect(fx::createEffect(fx::Kind(change.kind)));
    // No more values than fx::kMaxValues are passed, however many the settings hold.
    if (change.valueCount > 0)
        effect->setValues(change.values, std::min(change.valueCount, fx::kMaxValues));
    // start() comes before render(), as each frame of the program also starts its effect first.
    effect->start();
    // Strides are in pixels, not bytes; from, to and out may each have their own.
    const fx::Frame frame{reinterpret_cast<const uint32_t*>(from.constBits()),
                          reinterpret_cast<const uint32_t*>(to.constBits()),
                          reinterpret_cast<uint32_t*>(out.bits()),
                          from.bytesPerLine() / 4,
                          to.bytesPerLine() / 4,
                          out.bytesPerLine() / 4,
                          out.width(),
                          out.height(),
                          progress};
    effect->render(frame);
    return QByteArray(reinterpret_cast<const char*>(out.constBits()), out.sizeInBytes());
}

// Each test gets its own temporary directory for the built program and dumped frames, removed when
// the test ends.
class WindowsProgram : public ::testing::Test {
protected:
    // Stops the test early when the shared session failed to start or the directory cannot be
    // made.
    void SetUp() override {
        ASSERT_TRUE(WineSession::get().error.isEmpty()) << WineSession::get().error.toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    // The sample show as a Windows program, with `change` applied to its project first.
    QString build(const std::function<void(ProjectStore&)>& change) {
        // Every build starts from the sample project, applies `change`, and writes show.exe into
        // this test's directory, replacing any earlier build.
        const auto store = ProjectStore::fromFile(QStringLiteral(VELMIX_SAMPLE_PROJECT));
        change(*store);
        const QString target = dir.filePath(QStringLiteral("show.exe"));
        winshow::WindowsShowSettings settings;
        settings.playerFile = QStringLiteral(VELMIX_WINDOWS_PLAYER);
        settings.lossless = true;
        // A failed build is only an EXPECT, so the path is returned and the later run reports the
        // failure too.
        EXPECT_TRUE(winshow::buildWindowsShow(*store, target, settings));
        return target;
    }
    // Sets the whole project's transition by class name and duration. The ASSERT inside returns
    // only from this helper.
    static void useEffect(ProjectStore& store, const char* className, int ms) {
        auto effect = createTransitionClass(className);
        ASSERT_TRUE(effect);
        effect->setMilliseconds(ms);
        storeProjectTransition(store, *effect);
    }
    // Always passes --no-dialogs before the caller's arguments.
    int runShow(const QString& exe, const QStringList& more, int ms, QByteArray* out,
                QByteArray* err = nullptr) {
        return WineSession::get().run(QStringList{exe, QStringLiteral("--no-dialogs")} + more, ms,
                                      out, err);
    }
    QTemporaryDir dir;
};

// The "slide N" lines of a trace; the music's lines come between them.
QByteArray slideLines(const QByteArray& trace) {
    // Keeps only the slide lines in order. For example "slide 0\nmusic 0 playing\nslide 1\n" gives
    // "slide 0\nslide 1\n".
    QByteArray slides;
    for (const QByteArray& line : trace.split('\n'))
        if (line.startsWith("slide "))
            slides += line + '\n';
    return slides;
}

// Each case builds a program with its own effect, has it dump one frame at a slide and progress,
// and compares that frame with nativeFrame's bytes.
TEST_F(WindowsProgram, FramesEqualTheNativeEffects) {
    struct Case {
        const char* effect;
        int slide;
        double progress;
    } cases[] = {
        {"TBlendTransition", 1, 0.5}, {"TWipeTransition", 2, 0.3},   {"TCircleTransition", 0, 0.7},
        {"TBlurTransition", 1, 0.45}, {"TRandomTransition", 3, 0.6}, {"TPageTransition", 2, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const QString exe = build([&](ProjectStore& s) { useEffect(s, c.effect, 1000); });
        const QString dump = dir.filePath(QStringLiteral("frame.raw"));
        // Removing the old dump keeps a run that writes nothing from passing with the previous
        // case's frame.
        QFile::remove(dump);
        ASSERT_EQ(runShow(exe,
                          {QStringLiteral("--dump-frame"), QString::number(c.slide),
                           QString::number(c.progress), dump},
                          60000, nullptr),
                  0);
        QFile file(dump);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QFile program(exe);
        ASSERT_TRUE(program.open(QIODevice::ReadOnly));
        const QByteArray windows = file.readAll();
        const QByteArray native = nativeFrame(program.readAll(), c.slide, c.progress);
        // Comparing sizes first gives a readable failure before the byte comparison.
        ASSERT_EQ(windows.size(), native.size());
        EXPECT_TRUE(windows == native);
    }
}

// Starts the show with --trace and drives it from outside with the probe, reading its "slide N"
// lines as it goes.
TEST_F(WindowsProgram, PlaysWithKeysButtonsAndTimerToItsEnd) {
    const QString exe = build([](ProjectStore& s) {
        useEffect(s, "TBlendTransition", 300);
        // The title holds until a key, and each step gives a slide 6 s: the probe's own start
        // under load never races the timer.
        schema::write(s, schema::kGlobal, schema::Seconds, 6);
        schema::write(s, schema::kGlobal, schema::Restart, false);
        schema::write(s, schema::kGlobal, schema::ShowNavBar, true);
        schema::write(s, schema::kGlobal, schema::DisplayTitle, true);
    });
    QProcess show;
    show.setProcessEnvironment(WineSession::get().environment);
    show.start(QStringLiteral(VELMIX_WINE),
               {exe, QStringLiteral("--no-dialogs"), QStringLiteral("--trace")});
    QByteArray trace;
    // Appends new output in 200 ms waits until `line` appears or `ms` pass. It searches the whole
    // of `trace`, so earlier lines count too.
    auto waitFor = [&](const QByteArray& line, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!trace.contains(line) && clock.elapsed() < ms) {
            show.waitForReadyRead(200);
            trace += show.readAllStandardOutput();
        }
        return trace.contains(line);
    };
    ASSERT_TRUE(waitFor("slide 0\n", 30000)) << trace.toStdString();

    // The first slide is on the screen: the window's slide area holds its pixels.
    const QString shot = dir.filePath(QStringLiteral("shot.raw"));
    // The probe copies the window's client area into `shot`: two 32-bit sizes, then BGRA rows.
    ASSERT_EQ(
        WineSession::get().run({QStringLiteral(VELMIX_PROBE), QStringLiteral("shot"), shot}, 20000),
        0);
    QFile shotFile(shot);
    ASSERT_TRUE(shotFile.open(QIODevice::ReadOnly));
    const QByteArray pixels = shotFile.readAll();
    ASSERT_GE(pixels.size(), 8);
    const quint32* header = reinterpret_cast<const quint32*>(pixels.constData());
    QFile program(exe);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    // Slide 0 rendered natively through its change at a progress just short of 1.
    const QByteArray first = nativeFrame(program.readAll(), 0, 0.999999);
    const int w = 800, h = 600;
    ASSERT_EQ(header[0], quint32(w));
    // The client area is the 600-pixel slide area plus a 38-pixel bar below it.
    ASSERT_EQ(header[1], quint32(h + 38)); // the slide area and the bar
    int same = 0;
    // Samples every 37th row and 41st column: 17 rows (0 to 592) by 20 columns (0 to 779) give 340
    // samples. More than 306, i.e. over 90%, must match.
    for (int y = 0; y < h; y += 37)
        for (int x = 0; x < w; x += 41) {
            const quint32 a = reinterpret_cast<const quint32*>(pixels.constData() + 8)[y * w + x];
            const quint32 b = reinterpret_cast<const quint32*>(first.constData())[y * w + x];
            // The top byte is masked off, so only the colour channels are compared.
            same += (a & 0xffffff) == (b & 0xffffff);
        }
    EXPECT_GT(same, 17 * 20 * 9 / 10);

    // Keys step (Right twice, Left once), a bar button steps, and the timer then ends the show.
    trace.clear();
    // 39 is the Windows virtual key for Right, and 37 below is Left.
    ASSERT_EQ(
        WineSession::get().run(
            {QStringLiteral(VELMIX_PROBE), QStringLiteral("key"), QStringLiteral("39")}, 20000),
        0);
    EXPECT_TRUE(waitFor("slide 1\n", 10000)) << trace.toStdString();
    ASSERT_EQ(
        WineSession::get().run(
            {QStringLiteral(VELMIX_PROBE), QStringLiteral("key"), QStringLiteral("37")}, 20000),
        0);
    EXPECT_TRUE(waitFor("slide 0\n", 10000)) << trace.toStdString();
    ASSERT_EQ(WineSession::get().run({QStringLiteral(VELMIX_PROBE), QStringLiteral("click"),
                                      QStringLiteral("105")}, // the last slide
                                     20000),
              0);
    EXPECT_TRUE(waitFor("slide 3\n", 10000)) << trace.toStdString();
    // The timer passes the last slide without restart: the program ends with status 0.
    ASSERT_TRUE(show.waitForFinished(20000)) << trace.toStdString();
    EXPECT_EQ(show.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(show.exitCode(), 0);
}

// MP3, WMA and WAV tracks each play to their end under wine's DirectShow, one after another,
// and the list starts again.
TEST_F(WindowsProgram, PlaysMp3WmaAndWavMusicInTurn) {
    const QString music = test::dataDir() + QStringLiteral("/fixtures/music/");
    const QString exe = build([&](ProjectStore& s) {
        // One track of each format, in this order, with the list set to loop.
        schema::write(s, schema::kGlobal, schema::Music,
                      QList<QByteArray>{(music + "tone.mp3").toUtf8(),
                                        (music + "tone.wma").toUtf8(),
                                        (music + "tone.wav").toUtf8()});
        schema::write(s, schema::kGlobal, schema::MusicLoop, true);
    });
    QProcess show;
    show.setProcessEnvironment(WineSession::get().environment);
    show.start(QStringLiteral(VELMIX_WINE),
               {exe, QStringLiteral("--no-dialogs"), QStringLiteral("--trace")});
    QByteArray trace;
    // All three tracks played and ended, then track 0 playing again, which shows the list starting
    // over.
    const QByteArray played = "music 0 playing\nmusic 0 ended\nmusic 1 playing\nmusic 1 ended\n"
                              "music 2 playing\nmusic 2 ended\nmusic 0 playing\n";
    QElapsedTimer clock;
    clock.start();
    // Stops waiting as soon as the trace reports a track that "cannot" be played, instead of
    // waiting the full 60 s.
    while (!trace.contains(played) && !trace.contains("cannot") && clock.elapsed() < 60000) {
        show.waitForReadyRead(200);
        trace += show.readAllStandardOutput();
    }
    // With looping on, the music never ends by itself, so the show is killed.
    show.kill();
    show.waitForFinished(10000);
    EXPECT_TRUE(trace.contains(played)) << trace.toStdString();
}

// One-second slides, no title and no restart: the run must end with 0 within 60 s after showing
// each of the four slides once.
TEST_F(WindowsProgram, TimerAloneRunsTheShowToItsEnd) {
    const QString exe = build([](ProjectStore& s) {
        schema::write(s, schema::kGlobal, schema::Seconds, 1);
        schema::write(s, schema::kGlobal, schema::Restart, false);
        schema::write(s, schema::kGlobal, schema::DisplayTitle, false);
    });
    QByteArray out;
    ASSERT_EQ(runShow(exe, {QStringLiteral("--trace")}, 60000, &out), 0);
    EXPECT_EQ(slideLines(out), "slide 0\nslide 1\nslide 2\nslide 3\n") << out.toStdString();
}

// A slide with its own time and transition: the change into it runs its own effect with its own
// settings, it stays for its own seconds, and a slide set to "None" comes in with a cut.
TEST_F(WindowsProgram, SlidesPlayForTheirOwnTimeWithTheirOwnTransition) {
    const QStringList blockSettings = {QStringLiteral("Milliseconds=900"),
                                       QStringLiteral("BlockSize=30"),
                                       QStringLiteral("Order=boColumns")};
    const QString exe = build([&](ProjectStore& s) {
        useEffect(s, "TBlendTransition", 300);
        schema::write(s, schema::kGlobal, schema::Seconds, 1);
        schema::write(s, schema::kGlobal, schema::Restart, false);
        schema::write(s, schema::kGlobal, schema::DisplayTitle, false);
        const QList<QByteArray> slides = schema::read(s, schema::kGlobal, schema::ImageList);
        // Slide 1 comes in with a cut.
        writeSlideChange(s, slides[1], {SlideChange::Kind::Cut, nullptr});
        std::shared_ptr<TransitionEffect> block = createTransition("TBlockTransition");
        QString error;
        ASSERT_TRUE(setValuesFromText(*block, blockSettings, &error)) << error.toStdString();
        // Slide 2 comes in with its own block effect and stays 3 s instead of the show's 1 s.
        writeSlideChange(s, slides[2], {SlideChange::Kind::Own, block});
        writeSlideSeconds(s, slides[2], 3);
    });
    QFile program(exe);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    winshow::Package package;
    ASSERT_TRUE(
        package.open(reinterpret_cast<const uint8_t*>(bytes.constData()), uint64_t(bytes.size())));
    // Returns an empty array when no frame was written, so the comparison after it fails.
    auto dumped = [&](int slide, double progress) {
        const QString dump = dir.filePath(QStringLiteral("frame.raw"));
        QFile::remove(dump);
        EXPECT_EQ(runShow(exe,
                          {QStringLiteral("--dump-frame"), QString::number(slide),
                           QString::number(progress), dump},
                          60000, nullptr),
                  0);
        QFile file(dump);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto rawPixels = [](const QImage& image) {
        return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    };
    // The same block effect with the same settings, built natively, rendered from slide 1 to slide
    // 2 at 0.4.
    auto block = createTransition("TBlockTransition");
    QString error;
    ASSERT_TRUE(setValuesFromText(*block, blockSettings, &error));
    block->start();
    const QImage expected = block->frame(packagedSlide(package, 1), packagedSlide(package, 2), 0.4)
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(dumped(2, 0.4) == rawPixels(expected)) << "the slide's own effect and settings";
    // A cut shows the target slide at once, so even at progress 0.5 the frame is slide 1 itself.
    EXPECT_TRUE(dumped(1, 0.5) == rawPixels(packagedSlide(package, 1))) << "a cut";

    QProcess show;
    show.setProcessEnvironment(WineSession::get().environment);
    show.start(QStringLiteral(VELMIX_WINE),
               {exe, QStringLiteral("--no-dialogs"), QStringLiteral("--trace")});
    QByteArray trace;
    QElapsedTimer clock;
    clock.start();
    // The time each slide's line first appeared, read in 50 ms polls; -1 while not yet seen.
    qint64 shownAt[4] = {-1, -1, -1, -1};
    while (shownAt[3] < 0 && clock.elapsed() < 60000) {
        show.waitForReadyRead(50);
        trace += show.readAllStandardOutput();
        for (int i = 0; i < 4; ++i) {
            if (shownAt[i] < 0 && trace.contains(QByteArray("slide ") + char('0' + i) + '\n'))
                shownAt[i] = clock.elapsed();
        }
    }
    ASSERT_GE(shownAt[3], 0) << trace.toStdString();
    // Slide 1 (cut) at 1 s, slide 2 begins at 2 s, slide 3 at 5 s: slide 2 stays 3 seconds, and
    // slide 1's change, a cut, is complete as soon as its second begins.
    EXPECT_GE(shownAt[3] - shownAt[1], 3900) << trace.toStdString();
    ASSERT_TRUE(show.waitForFinished(20000));
    EXPECT_EQ(show.exitCode(), 0);
    EXPECT_EQ(slideLines(trace), "slide 0\nslide 1\nslide 2\nslide 3\n") << trace.toStdString();
}

// Moving slides: the program composes them from the layers it carries, alone and at both ends of
// a change, exactly as the native core does; the picture moves.
TEST_F(WindowsProgram, MovingSlidesEqualTheNativeCore) {
    const QString exe = build([](ProjectStore& s) {
        useEffect(s, "TBlendTransition", 1000);
        const QList<QByteArray> slides = schema::read(s, schema::kGlobal, schema::ImageList);
        // Slides 1 and 2 get different motions, one "smooth" and one "linear".
        writeSlideMotion(s, slides[1],
                         motionFromText("0 0 10000 10000 2500 2500 5000 5000 smooth"));
        writeSlideMotion(s, slides[2],
                         motionFromText("0 1000 6000 6000 4000 3000 6000 7000 linear"));
    });
    QFile program(exe);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    struct Case {
        int slide;
        double progress, fromT, toT;
    } cases[] = {
        {1, 1, 0, 0}, {1, 1, 0, 0.37}, {1, 1, 0, 1}, {1, 0.5, 0, 0.2}, {2, 0.5, 0.9, 0.15}};
    QList<QByteArray> stills;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slide << " " << c.progress << " " << c.toT);
        const QString dump = dir.filePath(QStringLiteral("frame.raw"));
        QFile::remove(dump);
        ASSERT_EQ(runShow(exe,
                          {QStringLiteral("--dump-frame"), QString::number(c.slide),
                           QString::number(c.progress), dump, QStringLiteral("--motion-time"),
                           QString::number(c.fromT), QString::number(c.toT)},
                          60000, nullptr),
                  0);
        QFile file(dump);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray windows = file.readAll();
        const QByteArray native = nativeFrame(bytes, c.slide, c.progress, c.fromT, c.toT);
        ASSERT_EQ(windows.size(), native.size());
        EXPECT_TRUE(windows == native);
        // Only the stills are kept. The first (t 0) and the last (t 1) must differ.
        if (c.progress >= 1)
            stills << windows;
    }
    EXPECT_NE(stills.first(), stills.last()) << "the picture moves";
}

// Pause freezes a moving slide where it is, however long the pause; Continue moves it on.
TEST_F(WindowsProgram, PauseFreezesTheMotion) {
    const QString exe = build([](ProjectStore& s) {
        const QList<QByteArray> slides = schema::read(s, schema::kGlobal, schema::ImageList);
        writeSlideMotion(s, slides[0],
                         motionFromText("0 0 10000 10000 2500 2500 5000 5000 linear"));
        // Sixty seconds keep slide 0 on screen and moving for the whole test.
        schema::write(s, schema::kGlobal, schema::Seconds, 60); // it moves for the whole test
        schema::write(s, schema::kGlobal, schema::ShowNavBar, true);
        schema::write(s, schema::kGlobal, schema::DisplayTitle, false);
    });
    QProcess show;
    show.setProcessEnvironment(WineSession::get().environment);
    show.start(QStringLiteral(VELMIX_WINE),
               {exe, QStringLiteral("--no-dialogs"), QStringLiteral("--trace")});
    QByteArray trace;
    QElapsedTimer started;
    started.start();
    while (!trace.contains("slide 0\n") && started.elapsed() < 30000) {
        show.waitForReadyRead(200);
        trace += show.readAllStandardOutput();
    }
    ASSERT_TRUE(trace.contains("slide 0\n")) << trace.toStdString();
    // The slide area as the window shows it (the bar, whose Pause button changes, left out).
    const QString shotPath = dir.filePath(QStringLiteral("shot.raw"));
    // Accepts only a shot of exactly 8 + 800 × 638 × 4 bytes and keeps its first 600 rows, leaving
    // out the bar. Any failure gives an empty array.
    auto slideArea = [&] {
        if (WineSession::get().run({QStringLiteral(VELMIX_PROBE), QStringLiteral("shot"), shotPath},
                                   20000) != 0)
            return QByteArray();
        QFile file(shotPath);
        const QByteArray shot = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return shot.size() == 8 + 800 * (600 + 38) * 4 ? shot.mid(8, 800 * 600 * 4) : QByteArray();
    };
    auto click = [&](const char* id) {
        return WineSession::get().run(
            {QStringLiteral(VELMIX_PROBE), QStringLiteral("click"), QLatin1String(id)}, 20000);
    };
    // Each shot takes a while under wine: a few in a row span a second or more.
    auto nextDifferentFrom = [&](const QByteArray& before) {
        // At most ten shots; an empty array means the picture never changed.
        for (int i = 0; i < 10; ++i) {
            const QByteArray now = slideArea();
            if (!now.isEmpty() && now != before)
                return now;
        }
        return QByteArray();
    };
    const QByteArray first = slideArea();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(nextDifferentFrom(first).isEmpty()) << "the picture moves";

    // 103 is the Pause button; the same id then continues.
    ASSERT_EQ(click("103"), 0); // Pause
    // Once the click has been handled, the picture stands still.
    QByteArray paused = slideArea(), again;
    // Takes shots until two in a row are equal, at most ten, so motion still under way while the
    // click is handled does not count.
    for (int i = 0; i < 10 && !paused.isEmpty() && (again = slideArea()) != paused; ++i)
        paused = again;
    ASSERT_FALSE(paused.isEmpty());
    ASSERT_EQ(again, paused) << "still moving after the pause";
    // Three more shots, spread over time, must equal the frozen frame.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(slideArea() == paused) << "moved while paused";

    ASSERT_EQ(click("103"), 0); // Continue
    EXPECT_FALSE(nextDifferentFrom(paused).isEmpty()) << "it moves on after Continue";
    // 106 stops the show, which must then end with 0.
    ASSERT_EQ(click("106"), 0); // Stop
    ASSERT_TRUE(show.waitForFinished(20000));
    EXPECT_EQ(show.exitCode(), 0);
}

TEST_F(WindowsProgram, CutOrForeignProgramsAreRefusedWithAMessage) {
    const QString exe = build([](ProjectStore&) {});
    QFile file(exe);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QString bad = dir.filePath(QStringLiteral("bad.exe"));
    // Removes 1 byte, 40 bytes, or half the file from the end. Each cut program must exit with 2
    // and say it cannot be played.
    for (qsizetype cut : {qsizetype(1), qsizetype(40), whole.size() / 2}) {
        SCOPED_TRACE(cut);
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(whole.left(whole.size() - cut));
        out.close();
        QByteArray err;
        EXPECT_EQ(runShow(bad, {}, 30000, nullptr, &err), 2);
        EXPECT_TRUE(err.contains("This slide show cannot be played")) << err.toStdString();
    }
    QByteArray err;
    // The bare player has no package appended and exits with 2 for a different reason.
    EXPECT_EQ(runShow(QStringLiteral(VELMIX_WINDOWS_PLAYER), {}, 30000, nullptr, &err), 2);
    EXPECT_TRUE(err.contains("carries no show")) << err.toStdString();
}

// objdump -p lists the import table, one "DLL Name: " line per imported DLL.
TEST(WindowsPlayerImports, OnlyDllsEveryWindowsHas) {
    QProcess objdump;
    objdump.start(QStringLiteral("x86_64-w64-mingw32-objdump"),
                  {QStringLiteral("-p"), QStringLiteral(VELMIX_WINDOWS_PLAYER)});
    ASSERT_TRUE(objdump.waitForFinished(30000));
    // The common controls and the media DLL are loaded by name after the first slide, so a
    // start loads only these.
    const QStringList allowed = {"GDI32.dll", "KERNEL32.dll", "msvcrt.dll", "ole32.dll",
                                 "USER32.dll"};
    int count = 0;
    for (const QByteArray& line : objdump.readAllStandardOutput().split('\n')) {
        const int at = line.indexOf("DLL Name: ");
        if (at < 0)
            continue;
        ++count;
        // The name starts 10 characters after the match, the length of "DLL Name: ".
        const QString name = QString::fromLatin1(line.mid(at + 10).trimmed());
        EXPECT_TRUE(allowed.contains(name)) << name.toStdString();
    }
    // At least four imports must be seen, so an empty or failed objdump output cannot pass.
    EXPECT_GE(count, 4);
}

} // namespace
