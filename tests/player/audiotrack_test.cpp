// Real playback through Qt Multimedia. Without a sound device the media framework plays into a
// silent sink in real time, so these files take as long as they sound.
#include "encodedtone.h"
#include "player/mediatrack.h"
#include "player/music.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmix;
using velmix::test::waitFor;

namespace {

QString fixture(const char* name) {
    return velmix::test::dataDir() + "/fixtures/music/" + name;
}

// Plays a half-second tone to its end: where a test checks that a track reports nothing more,
// a late report of it would have come by the time this one has played.
bool playAnotherToItsEnd() {
    MediaTrack other(fixture("tone.wav"));
    bool ended = false;
    other.setEndHandler([&ended](AudioTrack&) { ended = true; });
    other.play();
    return waitFor([&ended] { return ended; }, 10000);
}

} // namespace

TEST(MediaTrack, PlaysEachOfferedFormatToItsEndOnce) {
    QStringList files;
    for (const char* name : {"tone.wav", "tone.mp3", "tone.wma"})
        files << fixture(name);
    // Ogg Vorbis and FLAC, made here with FFmpeg's encoders.
    QTemporaryDir made;
    files << made.filePath("tone.ogg") << made.filePath("tone.flac");
    ASSERT_EQ(velmix::test::writeEncodedTone(files[3], "ogg", "libvorbis", 0.5), QString());
    ASSERT_EQ(velmix::test::writeEncodedTone(files[4], "flac", "flac", 0.5), QString());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        MediaTrack track(file);
        int ends = 0;
        QString error;
        track.setEndHandler([&](AudioTrack& sender) {
            EXPECT_EQ(&sender, &track);
            ++ends;
        });
        track.setErrorHandler([&](AudioTrack&, const MediaTrackError& e) { error = e.what(); });
        QElapsedTimer clock;
        clock.start();
        track.play();
        ASSERT_TRUE(waitFor([&] { return ends > 0 || !error.isEmpty(); }, 10000));
        EXPECT_EQ(error, QString());
        // Half a second of sound keeps real time even without a device.
        EXPECT_GE(clock.elapsed(), 400);

        // From its start again, as the next lap of a looping list does. A second report of the
        // first end would count long before this lap has played.
        track.seekToStart();
        clock.restart();
        track.play();
        ASSERT_TRUE(waitFor([&] { return ends == 2; }, 10000));
        EXPECT_GE(clock.elapsed(), 400) << "the first end was reported twice";
    }
}

TEST(MediaTrack, StoppedTrackReportsNoEnd) {
    MediaTrack track(fixture("tone.wav"));
    int ends = 0;
    track.setEndHandler([&](AudioTrack&) { ++ends; });
    track.play();
    ASSERT_TRUE(velmix::test::flushEvents());
    track.stop();
    ASSERT_TRUE(playAnotherToItsEnd());
    EXPECT_EQ(ends, 0);
}

TEST(MediaTrack, FilesWithoutSoundFailWithAMessage) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath("not sound.mp3");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
    }
    struct Case {
        QString file;
        const char* messageStart;
    };
    for (const Case& c :
         {Case{garbage, "DirectShow call failed: "},
          Case{fixture("silent-video.mkv"), "Specified file doesn't have any audio stream."}}) {
        SCOPED_TRACE(c.file.toStdString());
        MediaTrack track(c.file);
        QString error;
        int errors = 0, ends = 0;
        track.setErrorHandler([&](AudioTrack&, const MediaTrackError& e) {
            error = e.what();
            ++errors;
        });
        track.setEndHandler([&](AudioTrack&) { ++ends; });
        track.play();
        ASSERT_TRUE(waitFor([&] { return errors > 0; }, 10000));
        ASSERT_TRUE(playAnotherToItsEnd());
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(ends, 0) << "a failed track does not also end";
        EXPECT_TRUE(error.startsWith(c.messageStart)) << error.toStdString();
    }

    // A file that is not there does not make a track at all.
    try {
        MediaTrack missing(dir.filePath("gone.wav"));
        ADD_FAILURE() << "a track for a missing file";
    } catch (const MediaTrackError& e) {
        EXPECT_TRUE(QString(e.what()).startsWith("DirectShow call failed: "));
    }
}

TEST(MediaTrack, ErrorTexts) {
    EXPECT_STREQ(MediaTrackError::noAudioStream().what(),
                 "Specified file doesn't have any audio stream.");
    EXPECT_EQ(MediaTrackError::noAudioStream().code(), 1000);
    const auto failed = MediaTrackError::callFailed(0x80040216, QString());
    EXPECT_STREQ(failed.what(), "DirectShow call failed: 80040216\rUnrecognized error value.");
    EXPECT_EQ(failed.code(), 0x80040216);
}

// The real play list: three formats, no loop, no synchronisation, with an unplayable and a
// missing file among them; each track's end starts the next, then the music falls silent.
TEST(MusicPlayback, RealTracksPlayInOrderThenStop) {
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.wma");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not sound at all");
    }
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::Music,
                  {fixture("tone.wav").toUtf8(), bad.toUtf8(), dir.filePath("gone.mp3").toUtf8(),
                   fixture("tone.mp3").toUtf8(), fixture("tone.wma").toUtf8()});
    Music music;
    music.setLoop(false);
    music.setMusicFolder(dir.filePath("music"));
    QElapsedTimer clock;
    clock.start();
    music.loadMusic(store, false);
    EXPECT_EQ(music.tracks().size(), 4u) << "the missing file is left out";
    ASSERT_TRUE(waitFor([&] { return music.trackIndex() >= 3; }, 15000));
    EXPECT_EQ(music.tracks().size(), 3u) << "the unplayable file is dropped";
    EXPECT_GE(clock.elapsed(), 3 * 450);
    EXPECT_FALSE(music.lastError().isEmpty());
}

// A show program's music, played from its mapped file as the show program holds it, twice round;
// nothing is written to the music folder.
TEST(MusicPlayback, CarriedTracksPlayFromTheShowsFile) {
    QTemporaryDir dir;
    ProjectStore show;
    const QList<QByteArray> entries = {"C:\\Music\\tone.wav", "C:\\Music\\tone.mp3",
                                       "C:\\Music\\tone.wma"};
    schema::write(show, schema::kGlobal, schema::Music, entries);
    for (const QByteArray& entry : entries) {
        QFile f(fixture(entry.mid(9).constData()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        show.writeBlob(schema::kMusicFiles, entry, f.readAll());
    }
    const QString file = dir.filePath("show.vlx");
    show.setFileName(file);
    show.saveToFile();
    const auto store = ProjectStore::fromMappedFile(file);
    ASSERT_TRUE(store->isBlobMapped(schema::kMusicFiles, entries[0]));
    Music music;
    music.setMusicFolder(dir.filePath("Velmix/MusicFiles"));
    music.loadMusic(*store, true);
    ASSERT_EQ(music.tracks().size(), 3u);
    int laps = 0;
    int last = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            if (music.trackIndex() < last)
                ++laps;
            last = music.trackIndex();
            return laps == 1 && music.trackIndex() == 2;
        },
        20000));
    EXPECT_EQ(music.tracks().size(), 3u);
    EXPECT_TRUE(music.lastError().isEmpty()) << music.lastError().toStdString();
    EXPECT_TRUE(QDir(music.musicFolder()).isEmpty());
}
