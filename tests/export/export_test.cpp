#include "export/slideframes.h"
#include "export/soundlength.h"
#include "export/soundsource.h"
#include "export/videoexport.h"
#include "render/movingslide.h"
#include "render/slidepainter.h"
#include "showfixture.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "testutils.h"
#include "transitions/registry.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"
#include "videoreader.h"

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace velmix;
using namespace velmix::video;

namespace {

// The player's picture of a slide as a video shows it, from the shared renderer: the show's
// size, without the frame of the player's window (render --player draws that frame for a show in
// a window; FramesHaveNoBorder compares with it for a full-screen show).
QImage rendered(const QString& project, int slide) {
    const auto store = ProjectStore::fromFile(project);
    const QByteArray section = schema::read(*store, schema::kGlobal, schema::ImageList)[slide];
    const QSize size = render::showSize(*store, kFullScreenSize);
    const auto frame = render::PlayerFrame::None;
    const render::SlideDescription d =
        render::loadSlide(*store, section, render::SlideArea::player(size, false, frame));
    render::SlidePicture picture;
    try {
        picture = render::loadSlidePicture(*store, section, d.image);
    } catch (const Error&) {
        // Drawn without it, as the export draws it.
    }
    return render::renderPlayerClient(size, false, d, picture, frame);
}

double rms(const std::vector<float>& samples, double fromSecond, double toSecond) {
    const size_t a = size_t(fromSecond * kSampleRate), b = size_t(toSecond * kSampleRate);
    double sum = 0;
    for (size_t i = a; i < b && i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(b - a));
}

ExportSettings tiny() {
    ExportSettings s;
    s.fps = 10;
    return s;
}

// The files in a folder other than the fixture's own.
QStringList leftovers(const QDir& dir) {
    QStringList names = dir.entryList(QDir::Files);
    names.removeIf([](const QString& n) {
        return n.startsWith("slide") || n == "show.vlx" || n.endsWith(".wav");
    });
    return names;
}

} // namespace

// Three slides of 1 second at 10 frames a second with a 400 ms blend: 30 frames, changes of 4.
TEST(VideoExport, FileFollowsTheTimelineAndTheRenderer) {
    test::ShowFixture show(QSize(320, 240), 3, 1);
    show.setTransition("TBlendTransition", 400);
    show.addMusic("tone.wav", 1.3);
    const QString project = show.save();
    const QString target = show.path("show.mp4");

    VideoExport job(show.store, tiny());
    QStringList warnings;
    qint64 lastDone = -1, lastTotal = -1;
    job.onWarning = [&](const QString& w) { warnings << w; };
    job.onProgress = [&](qint64 done, qint64 total) {
        EXPECT_GT(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    ASSERT_TRUE(job.run(target));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(lastDone, 30);
    EXPECT_EQ(lastTotal, 30);
    EXPECT_EQ(leftovers(show.dir.path()), QStringList{"show.mp4"});

    const test::VideoFacts f = test::readVideoFacts(target);
    ASSERT_TRUE(f.ok) << f.error.toStdString();
    EXPECT_EQ(f.streams, 2);
    EXPECT_EQ(f.videoCodec, "h264");
    EXPECT_EQ(f.profile, "High");
    EXPECT_EQ(f.pixelFormat, "yuv420p");
    EXPECT_EQ(QSize(f.width, f.height), QSize(320, 240));
    EXPECT_DOUBLE_EQ(f.fps, 10.0);
    EXPECT_NEAR(f.videoSeconds, 3.0, 0.001);
    EXPECT_TRUE(f.videoFirst) << "the index is at the front";
    EXPECT_EQ(f.audioCodec, "aac");
    EXPECT_EQ(f.sampleRate, kSampleRate);
    EXPECT_EQ(f.channels, 2);
    EXPECT_NEAR(f.audioSeconds, 3.0, 0.03);

    const std::vector<QImage> frames = test::decodeAllFrames(target);
    ASSERT_EQ(frames.size(), 30u);
    const Timeline& t = job.timeline();
    std::vector<QImage> slides;
    for (int i = 0; i < 3; ++i) {
        slides.push_back(rendered(project, i));
        const SlideSpan& span = t.slides[size_t(i)];
        const qint64 middle = (span.stillStart() + span.end()) / 2;
        EXPECT_GT(test::psnr(frames[size_t(middle)], slides.back()), 35.0) << "slide " << i;
    }
    // In the middle of a change the picture is neither slide.
    const QImage& change = frames[size_t(t.slides[1].start + 2)];
    EXPECT_LT(test::psnr(change, slides[0]), 30.0);
    EXPECT_LT(test::psnr(change, slides[1]), 30.0);
    EXPECT_GT(test::psnr(frames[size_t(t.slides[1].start + 3)], slides[1]),
              test::psnr(frames[size_t(t.slides[1].start)], slides[1]))
        << "the change moves towards the new slide";

    // The 1.3-second tone loops through the show and fades out at its end.
    const std::vector<float> sound = test::decodeSound(target);
    EXPECT_NEAR(double(sound.size()) / kSampleRate, 3.0, 0.03);
    const double loud = rms(sound, 0.2, 1.1);
    EXPECT_GT(loud, 0.1);
    EXPECT_GT(rms(sound, 1.5, 1.9), 0.8 * loud) << "the loop goes on";
    EXPECT_LT(rms(sound, 2.9, 3.0), 0.3 * loud) << "faded out";
}

// Each slide's own time and change: slide 1 shows 2 seconds and comes in with a cut, slide 2 with
// its own 500 ms blend while the project has none.
TEST(VideoExport, ASlidesOwnTimeAndTransition) {
    test::ShowFixture show(QSize(320, 240), 3, 1);
    writeSlideSeconds(show.store, show.slides[1], 2);
    writeSlideChange(show.store, show.slides[1], {SlideChange::Kind::Cut, nullptr});
    std::shared_ptr<TransitionEffect> blend = createTransition("TBlendTransition");
    blend->setMilliseconds(500);
    writeSlideChange(show.store, show.slides[2], {SlideChange::Kind::Own, blend});
    const QString project = show.save();
    const QString target = show.path("show.mp4");

    VideoExport job(show.store, tiny());
    const Timeline& t = job.timeline();
    ASSERT_EQ(t.frameCount(), 40);
    EXPECT_EQ(t.slides[1].changeFrames, 0);
    EXPECT_EQ(t.slides[1].frames, 20);
    EXPECT_EQ(t.slides[2].changeFrames, 5);
    ASSERT_TRUE(job.run(target));
    const std::vector<QImage> frames = test::decodeAllFrames(target);
    ASSERT_EQ(frames.size(), 40u);
    const QImage one = rendered(project, 1), two = rendered(project, 2);
    EXPECT_GT(test::psnr(frames[10], one), 35.0) << "a cut: the new slide from its first frame";
    const QImage& mixing = frames[size_t(t.slides[2].start + 2)];
    EXPECT_LT(test::psnr(mixing, one), 30.0);
    EXPECT_LT(test::psnr(mixing, two), 30.0);
    EXPECT_GT(test::psnr(frames[35], two), 35.0);
}

// The length "Fit to Music" reads: what the export decodes of the file.
TEST(VideoExport, SoundLengthIsCountedByDecoding) {
    test::ShowFixture show(QSize(320, 240), 1, 1);
    EXPECT_NEAR(soundSeconds(show.addMusic("tone.wav", 1.3)), 1.3, 0.01);
    QFile broken(show.path("broken.mp3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a sound at all");
    broken.close();
    EXPECT_THROW(soundSeconds(broken.fileName()), Error);
}

// A slide whose picture cannot be read shows without it; music that cannot be played is left out,
// and without any playable music there is no sound track.
// A slide that zooms is drawn anew at every frame, at its motion's time through its own time
// and the change out of it; the still slide after it is not.
TEST(VideoExport, MovingSlideIsDrawnAtEveryFrame) {
    test::ShowFixture show(QSize(320, 240), 2, 1);
    show.setTransition("TBlendTransition", 400);
    writeSlideMotion(show.store, show.slides[0],
                     fx::Motion{{0, 0, 1, 1}, {0.25, 0.25, 0.5, 0.5}, fx::Easing::Linear});
    const QString project = show.save();
    const QString target = show.path("show.mp4");
    VideoExport job(show.store, tiny());
    ASSERT_TRUE(job.run(target));
    const std::vector<QImage> frames = test::decodeAllFrames(target);
    ASSERT_EQ(frames.size(), 20u);
    const SlideSpan& span = job.timeline().slides[0];
    ASSERT_EQ(span.motionFrames, 14) << "10 frames of its own and 4 of the change out";

    // The motion's frames as the layered renderer draws them.
    const auto store = ProjectStore::fromFile(project);
    const render::SlideArea area =
        render::SlideArea::player(QSize(320, 240), false, render::PlayerFrame::None);
    const render::SlideDescription d = render::loadSlide(*store, show.slides[0], area);
    const render::SlidePicture picture = render::loadSlidePicture(*store, show.slides[0], d.image);
    ASSERT_TRUE(picture.moving);
    render::MovingSlide moving(area, d, picture);
    auto at = [&](qint64 f) {
        QImage image;
        moving.render(SlideFrames::motionTime(span, f), image);
        return image;
    };
    for (qint64 f : {0, 4, 9})
        EXPECT_GT(test::psnr(frames[size_t(f)], at(f)), 35.0) << "frame " << f;
    EXPECT_LT(test::psnr(frames[0], frames[9]), 30.0) << "the picture moved";
    EXPECT_GT(test::psnr(frames[18], frames[19]), 45.0) << "the still slide stays";
}

TEST(VideoExport, UnreadableFilesAreWarnedAbout) {
    test::ShowFixture show(QSize(320, 240), 2, 1);
    QFile broken(QString::fromUtf8(show.slides[1]));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG but not really");
    broken.close();
    show.addMusicEntry(show.path("gone.mp3"));
    QFile noise(show.path("noise.wav"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write("RIFF this is no sound");
    noise.close();
    show.addMusicEntry(noise.fileName());
    const QString project = show.save();
    const QString target = show.path("show.mp4");

    VideoExport job(show.store, tiny());
    QStringList warnings;
    job.onWarning = [&](const QString& w) { warnings << w; };
    ASSERT_TRUE(job.run(target));
    ASSERT_EQ(warnings.size(), 3) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.filter("gone.mp3").size() == 1);
    EXPECT_TRUE(warnings.filter("noise.wav").size() == 1);
    EXPECT_TRUE(warnings.filter("slide1.png").size() == 1);

    const test::VideoFacts f = test::readVideoFacts(target);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.streams, 1);
    EXPECT_FALSE(f.hasAudio);
    const std::vector<QImage> frames = test::decodeAllFrames(target);
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_GT(test::psnr(frames[15], rendered(project, 1)), 35.0) << "drawn without its picture";
}

// RandomTransition picks from a fixed seed: the same project exports to the same file.
TEST(VideoExport, RandomTransitionIsRepeatable) {
    test::ShowFixture show(QSize(320, 240), 4, 1);
    show.setTransition("TRandomTransition", 500);
    show.save();
    QByteArray first;
    for (int round = 0; round < 2; ++round) {
        const QString target = show.path(QStringLiteral("show%1.mp4").arg(round));
        VideoExport job(show.store, tiny());
        ASSERT_TRUE(job.run(target));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (round == 0)
            first = file.readAll();
        else
            EXPECT_TRUE(file.readAll() == first);
    }
}

// Cancelled, or failed part way, the export leaves no file, and a file it would have replaced
// stays as it was.
TEST(VideoExport, CancelAndFailureLeaveNoFile) {
    test::ShowFixture show(QSize(320, 240), 2, 2);
    show.save();
    const QString target = show.path("show.mp4");

    {
        VideoExport job(show.store, tiny());
        job.onProgress = [&](qint64, qint64) { job.cancel(); };
        EXPECT_FALSE(job.run(target));
        EXPECT_TRUE(job.cancelled());
        EXPECT_TRUE(leftovers(show.dir.path()).isEmpty())
            << leftovers(show.dir.path()).join(' ').toStdString();
    }
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the older video");
        old.close();
        VideoExport job(show.store, tiny());
        job.onProgress = [&](qint64, qint64) { job.cancel(); };
        EXPECT_FALSE(job.run(target));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the older video");
        old.remove();
    }

    // The disk fills up part way: the file size limit stands in for it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        VideoExport(show.store, tiny()).run(target);
    } catch (const Error& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_NE(message.find(target.toStdString()), std::string::npos) << message;
    EXPECT_TRUE(leftovers(show.dir.path()).isEmpty())
        << leftovers(show.dir.path()).join(' ').toStdString();

    // Targets that cannot be written at all.
    const std::pair<QString, const char*> targets[] = {
        {show.path("missing/show.mp4"), "does not exist"},
        {show.dir.path(), "is a folder"},
    };
    for (const auto& [path, why] : targets) {
        try {
            VideoExport(show.store, tiny()).run(path);
            ADD_FAILURE() << why;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(leftovers(show.dir.path()).isEmpty());
}

// The folder and the file are each opened once: a folder renamed while the export runs still
// gets the finished video, under the target's name, and nothing is left under the old name.
TEST(VideoExport, WritesThroughTheFilesItOpened) {
    test::ShowFixture show(QSize(320, 240), 2, 1);
    show.save();
    QDir dir(show.dir.path());
    ASSERT_TRUE(dir.mkdir("before"));
    VideoExport job(show.store, tiny());
    bool moved = false;
    job.onProgress = [&](qint64, qint64) {
        if (!moved)
            moved = dir.rename("before", "after");
    };
    ASSERT_TRUE(job.run(show.path("before/show.mp4")));
    ASSERT_TRUE(moved);
    EXPECT_EQ(QDir(show.path("after")).entryList(QDir::Files), QStringList{"show.mp4"});
    EXPECT_FALSE(QFileInfo::exists(show.path("before")));
    EXPECT_EQ(test::decodeAllFrames(show.path("after/show.mp4")).size(), 20u);
}

// A folder name or a file name holding "%1" is taken as it is.
TEST(VideoExport, TargetNamesWithPercentSigns) {
    test::ShowFixture show(QSize(320, 240), 1, 1);
    show.save();
    ASSERT_TRUE(QDir(show.dir.path()).mkdir("out %1"));
    const QString target = show.path("out %1/show%1 %2.mp4");
    ASSERT_TRUE(VideoExport(show.store, tiny()).run(target));
    EXPECT_EQ(QDir(show.path("out %1")).entryList(QDir::Files), QStringList{"show%1 %2.mp4"});
}

// The partial files of exports that died (killed, crashed, the machine stopped) are removed by
// the next export into their folder; those of a running export, other programs' files and
// links are not, nor another target's before a day has passed.
TEST(VideoExport, LeftoversOfEndedExportsAreRemoved) {
    test::ShowFixture show(QSize(320, 240), 1, 1);
    show.save();
    const QString target = show.path("show.mp4");
    auto put = [&](const QString& name, int ageHours = 0) {
        QFile file(show.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial video");
        file.close();
        const QDateTime when = QDateTime::currentDateTime().addSecs(-3600 * ageHours);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    put("show.mp4.0123abcd.part");      // this target's, dead: goes
    put("show.mp4.89abcdef.part");      // this target's, being written: stays
    put("other.mp4.00c0ffee.part");     // another target's, fresh: stays
    put("other.mp4.0000dead.part", 25); // another target's, old and dead: goes
    put("holiday.part", 48);            // not named as ours: stays
    put("show.mp4.part.jpg", 48);       // nor this
    put("kept.txt", 48);                // the target of a link
    QFile::link(show.path("kept.txt"), show.path("show.mp4.11111111.part")); // a link: stays

    // A running export's lock, held by another open file as another process would hold it.
    const int running = ::open(QFile::encodeName(show.path("show.mp4.89abcdef.part")).constData(),
                               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(VideoExport(show.store, tiny()).run(target));
    ::close(running);

    QStringList left = leftovers(show.dir.path());
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(),
              "holiday.part kept.txt other.mp4.00c0ffee.part show.mp4 show.mp4.11111111.part "
              "show.mp4.89abcdef.part show.mp4.part.jpg");
}

// A full-screen show's frames reach the video's edges: a picture filling the slide fills the
// frame, edge rows and columns included, as `render --player` draws the slide (no window frame,
// nothing shifted).
TEST(VideoExport, FramesHaveNoBorder) {
    test::ShowFixture show(QSize(320, 240), 1, 1);
    schema::write(show.store, schema::kGlobal, schema::Width, schema::kFullScreen);
    const QByteArray& slide = show.slides[0];
    schema::write(show.store, slide, schema::ImageTopMargin, 0);
    schema::write(show.store, slide, schema::ImageLeftMargin, 0);
    const QString project = show.save();
    ExportSettings settings = tiny();
    settings.size = QSize(320, 240);
    const QString target = show.path("show.mp4");
    ASSERT_TRUE(VideoExport(show.store, settings).run(target));
    const std::vector<QImage> frames = test::decodeAllFrames(target);
    ASSERT_EQ(frames.size(), 10u);
    const QImage frame = frames[5].convertToFormat(QImage::Format_RGB32);

    const test::ProgramRun r = test::runCli({"render", project, "--slide", "0", "--player",
                                             "--screen", "320x240", "-o", show.path("0.png")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage player = QImage(show.path("0.png")).convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(QString::fromUtf8(slide))
                               .scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(player.size(), QSize(320, 240));
    for (const QRect& edge :
         {QRect(0, 0, 320, 1), QRect(0, 239, 320, 1), QRect(0, 0, 1, 240), QRect(319, 0, 1, 240)}) {
        SCOPED_TRACE(testing::Message() << "edge at " << edge.x() << "," << edge.y());
        EXPECT_LT(test::meanChannelDifference(frame.copy(edge), player.copy(edge)), 3.0);
        EXPECT_LT(test::meanChannelDifference(player.copy(edge), picture.copy(edge)), 3.0);
    }
}
