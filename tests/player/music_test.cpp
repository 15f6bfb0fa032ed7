#include "faketrack.h"
#include "player/music.h"
#include "store/mappedfile.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace velmix;
using velmix::test::fake;

namespace {

void touch(const QString& path, const QByteArray& bytes = "sound") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A play list of sound files that exist in a temporary folder, played by fake tracks.
struct PlayList {
    QTemporaryDir dir;
    ProjectStore store;
    QStringList log;
    Music music;

    explicit PlayList(int count, bool loop, bool sync) {
        QList<QByteArray> entries;
        for (int i = 1; i <= count; ++i) {
            const QString path = dir.filePath(QStringLiteral("track%1.mp3").arg(i));
            touch(path);
            entries << path.toUtf8();
        }
        schema::write(store, schema::kGlobal, schema::Music, entries);
        music.setLoop(loop);
        music.setSynchronized(sync);
        music.setMusicFolder(dir.filePath("music"));
        music.setTrackFactory(velmix::test::fakeFactory(log));
    }
    // The tracks started, in order: "play trackN.mp3" entries only.
    QStringList plays() const { return log.filter(QStringLiteral("play ")); }
};

// Loads a show program's music from `folder`, its files and carried sounds played by fake tracks.
void loadCarried(Music& music, const QString& folder, const ProjectStore& store, QStringList& log) {
    music.setMusicFolder(folder);
    music.setTrackFactory(velmix::test::fakeFactory(log));
    music.setStoredTrackFactory(velmix::test::fakeStoredFactory(log));
    music.loadMusic(store, true);
}

QStringList playsOf(std::initializer_list<int> tracks) {
    QStringList out;
    for (int t : tracks)
        out << QStringLiteral("play track%1.mp3").arg(t);
    return out;
}

} // namespace

// With "Change Music with Each Slide", every slide starts the next track from its start.
TEST(Music, SynchronisedSlidesStartTheNextTrack) {
    struct Case {
        int tracks;
        bool loop;
        int slides;
        QStringList expected;
    };
    const Case cases[] = {
        {3, true, 5, playsOf({1, 2, 3, 1, 2})},
        {2, false, 4, playsOf({1, 2})},
        {1, true, 3, playsOf({1, 1, 1})},
        {0, true, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tracks << " tracks, loop " << c.loop);
        PlayList p(c.tracks, c.loop, true);
        p.music.loadMusic(p.store, false);
        EXPECT_TRUE(p.plays().isEmpty()) << "nothing plays before the first slide";
        EXPECT_EQ(p.music.trackIndex(), -1);
        for (int slide = 0; slide < c.slides; ++slide) {
            p.log.clear();
            p.music.slideChanged();
            // Every track is stopped first; the next one starts from its beginning.
            EXPECT_EQ(p.log.filter("stop ").size(), c.tracks);
            QStringList expected;
            if (slide < c.expected.size()) {
                const QString name = c.expected[slide].mid(5);
                expected = QStringList{"seek " + name, "play " + name};
            }
            EXPECT_EQ(p.log.filter(QRegularExpression("^(seek|play) ")), expected)
                << "slide " << slide + 1;
        }
    }
}

// Without synchronisation the first track starts at once and each end starts the next.
TEST(Music, TracksFollowEachOtherToTheEndOrAround) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        PlayList p(3, loop, false);
        p.music.loadMusic(p.store, false);
        ASSERT_EQ(p.music.tracks().size(), 3u);
        EXPECT_EQ(p.plays(), playsOf({1}));
        EXPECT_EQ(p.music.trackIndex(), 0);
        for (int i = 0; i < 4; ++i) {
            const int current = p.music.trackIndex();
            if (current < 0 || current >= 3)
                break;
            fake(p.music.tracks()[size_t(current)]).finish();
        }
        EXPECT_EQ(p.plays(), loop ? playsOf({1, 2, 3, 1, 2}) : playsOf({1, 2, 3}));
        if (!loop) {
            // Past the end nothing plays, however often the list is moved on.
            p.music.nextTrack();
            p.music.nextTrack();
            EXPECT_EQ(p.plays(), playsOf({1, 2, 3}));
        }
    }
}

// Stepping back a slide still starts the next track of the list; a stop never counts as an end.
TEST(Music, SlideChangeStopsWithoutAdvancingTwice) {
    PlayList p(3, true, true);
    p.music.loadMusic(p.store, false);
    p.music.slideChanged();
    p.music.slideChanged();
    p.music.slideChanged();
    EXPECT_EQ(p.plays(), playsOf({1, 2, 3}));
    EXPECT_EQ(p.music.trackIndex(), 2);
    // A track that ends before its slide does is followed at once by the next.
    fake(p.music.tracks()[2]).finish();
    EXPECT_EQ(p.plays(), playsOf({1, 2, 3, 1}));
    p.music.stopAll();
    EXPECT_EQ(p.log.filter("stop ").size(), 3 * 3 + 3);
    EXPECT_EQ(p.plays().size(), 4) << "stopping everything starts nothing";
}

TEST(Music, PreviewSkipsMissingFilesAndCreatesTheMusicFolder) {
    PlayList p(3, true, false);
    QFile::remove(p.dir.filePath("track2.mp3"));
    auto entries = schema::read(p.store, schema::kGlobal, schema::Music);
    entries.insert(0, "C:\\Music\\made on windows.mp3");
    schema::write(p.store, schema::kGlobal, schema::Music, entries);
    p.music.loadMusic(p.store, false);
    ASSERT_EQ(p.music.tracks().size(), 2u);
    EXPECT_EQ(fake(p.music.tracks()[0]).name(), "track1.mp3");
    EXPECT_EQ(fake(p.music.tracks()[1]).name(), "track3.mp3");
    EXPECT_EQ(p.plays(), playsOf({1}));
    EXPECT_TRUE(QDir(p.music.musicFolder()).exists());
    EXPECT_TRUE(QDir(p.music.musicFolder()).isEmpty());
}

TEST(Music, TracksTheComponentCannotOpenAreLeftOut) {
    PlayList p(3, false, false);
    p.music.setTrackFactory([&p](const QString& fileName) -> std::unique_ptr<AudioTrack> {
        if (fileName.endsWith("track1.mp3"))
            throw MediaTrackError::noAudioStream();
        return velmix::test::fakeFactory(p.log)(fileName);
    });
    p.music.loadMusic(p.store, false);
    ASSERT_EQ(p.music.tracks().size(), 2u);
    EXPECT_EQ(p.plays(), playsOf({2}));
    EXPECT_EQ(p.music.lastError(), "Specified file doesn't have any audio stream.");
}

// A track found unplayable while the show runs leaves the list; if it was playing, the next one
// starts at once.
TEST(Music, TrackFailingLaterIsDroppedAndTheListGoesOn) {
    PlayList p(3, true, false);
    p.music.loadMusic(p.store, false);
    const auto fail = [&p](size_t index) {
        AudioTrack& t = *p.music.tracks()[index];
        t.errorHandler()(t, MediaTrackError::callFailed(1, "Could not determine type of stream."));
    };
    fail(0); // the playing one
    EXPECT_EQ(p.plays(), playsOf({1, 2}));
    ASSERT_EQ(p.music.tracks().size(), 2u);
    EXPECT_EQ(p.music.trackIndex(), 0);
    fail(1); // a later one, not playing
    EXPECT_EQ(p.music.tracks().size(), 1u);
    fake(p.music.tracks()[0]).finish();
    EXPECT_EQ(p.plays(), playsOf({1, 2, 2})) << "the one track left loops";
    EXPECT_EQ(p.music.lastError(),
              "DirectShow call failed: 1\rCould not determine type of stream.");
}

// A show program carries its music in "MusicFiles" and plays it from there: nothing is written.
TEST(Music, StandalonePlaysTheCarriedSoundsWithoutWritingThem) {
    QTemporaryDir dir;
    ProjectStore store;
    const QList<QByteArray> entries = {"C:\\Music\\one.mp3", "/home/u/two.wav", "D:\\no data.wma",
                                       "E:\\other\\one.mp3"};
    schema::write(store, schema::kGlobal, schema::Music, entries);
    store.writeBlob(schema::kMusicFiles, entries[0], "first bytes");
    store.writeBlob(schema::kMusicFiles, entries[1], "second bytes");
    QStringList log;
    Music music;
    music.setProgramFolder(dir.filePath("program"));
    loadCarried(music, dir.filePath("docs/Velmix/MusicFiles"), store, log);

    // The entry without data has no sound to play; the last one shares its name with the first.
    ASSERT_EQ(music.tracks().size(), 3u);
    EXPECT_EQ(music.tracks()[0]->fileName(), "one.mp3");
    EXPECT_EQ(fake(music.tracks()[0]).content, "first bytes");
    EXPECT_EQ(fake(music.tracks()[1]).content, "second bytes");
    EXPECT_EQ(fake(music.tracks()[2]).content, "first bytes");
    EXPECT_TRUE(QDir(music.musicFolder()).isEmpty()) << "nothing is written out";
    EXPECT_EQ(log.filter("play "), QStringList{"play one.mp3"});

    // Files already in the folder stay as they are; a data-less entry plays the one of its name.
    touch(music.musicFolder() + "/one.mp3", "old");
    touch(music.musicFolder() + "/no data.wma", "left here");
    Music again;
    loadCarried(again, music.musicFolder(), store, log);
    ASSERT_EQ(again.tracks().size(), 4u);
    EXPECT_EQ(fake(again.tracks()[0]).content, "first bytes");
    EXPECT_EQ(fake(again.tracks()[2]).content, "left here");
    QFile kept(music.musicFolder() + "/one.mp3");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

// Only the file-name part of an entry names its sound: no entry reaches outside the folder.
TEST(Music, StandaloneEntriesNameNothingOutsideTheMusicFolder) {
    QTemporaryDir dir;
    ProjectStore store;
    const QList<QByteArray> entries = {"..\\..\\escape.mp3", "../../escape2.mp3", "C:\\dir\\..",
                                       "/music/dir/",        "C:\\mixed/..\\x/.", "plain.mp3"};
    schema::write(store, schema::kGlobal, schema::Music, entries);
    for (const QByteArray& e : entries)
        store.writeBlob(schema::kMusicFiles, e, "data of " + e);
    QStringList log;
    Music music;
    loadCarried(music, dir.filePath("a/b/MusicFiles"), store, log);

    QStringList names;
    for (const auto& t : music.tracks())
        names << t->fileName();
    EXPECT_EQ(names, (QStringList{"escape.mp3", "escape2.mp3", "plain.mp3"}));
    // Without data of their own, such entries find no file outside the folder either.
    touch(dir.filePath("escape.mp3"), "outside");
    ProjectStore listOnly;
    schema::write(listOnly, schema::kGlobal, schema::Music,
                  QList<QByteArray>{"plain.mp3", "..\\..\\escape.mp3"});
    listOnly.writeBlob(schema::kMusicFiles, "plain.mp3", "data");
    Music other;
    loadCarried(other, music.musicFolder(), listOnly, log);
    EXPECT_EQ(other.tracks().size(), 1u);
    QFile::remove(dir.filePath("escape.mp3"));
    // Nothing appeared anywhere else under the temporary folder.
    QStringList everything;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << it.next();
    EXPECT_TRUE(everything.isEmpty()) << everything.join(", ").toStdString();

    for (const char* entry : {"", "C:\\dir\\..", "a/.", "x\\", ".."})
        EXPECT_TRUE(safeFileName(entry).isEmpty()) << entry;
    EXPECT_EQ(safeFileName("C:\\Music\\Song (live).mp3"), "Song (live).mp3");
    // Names from the Windows program's code page and UTF-8 ones.
    EXPECT_EQ(safeFileName("C:\\Music\\Caf\xe9.mp3"), QString::fromUtf16(u"Caf\u00e9.mp3"));
    EXPECT_EQ(safeFileName("C:\\Music\\Caf\xc3\xa9.mp3"), QString::fromUtf16(u"Caf\u00e9.mp3"));
}

// A show without music data (an AutoPlay disc) plays the files beside the program, and keeps them.
TEST(Music, StandaloneWithoutDataPlaysFilesBesideTheProgram) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("program"));
    touch(dir.filePath("program/one.mp3"), "beside");
    touch(dir.filePath("program/three.mp3"), "beside too");
    ProjectStore store;
    const QList<QByteArray> entries = {"C:\\Music\\one.mp3", "C:\\Music\\two.mp3",
                                       "C:\\Music\\three.mp3"};
    schema::write(store, schema::kGlobal, schema::Music, entries);
    // Data for a later entry does not count once the first has none.
    store.writeBlob(schema::kMusicFiles, entries[1], "ignored");
    QStringList log;
    Music music;
    music.setMusicFolder(dir.filePath("MusicFiles"));
    music.setProgramFolder(dir.filePath("program"));
    music.setTrackFactory(velmix::test::fakeFactory(log));
    music.loadMusic(store, true);
    ASSERT_EQ(music.tracks().size(), 2u);
    EXPECT_EQ(music.tracks()[0]->fileName(), dir.filePath("program/one.mp3"));
    EXPECT_EQ(music.tracks()[1]->fileName(), dir.filePath("program/three.mp3"));
    EXPECT_TRUE(QFile::exists(dir.filePath("program/one.mp3")));
    EXPECT_TRUE(QDir(music.musicFolder()).exists());
    EXPECT_TRUE(QDir(music.musicFolder()).isEmpty());
}

// A show program's music comes straight from its mapped file; once another program cuts the file
// short while the show runs, its music is left out like a file the component cannot open.
TEST(Music, StandalonePlaysTheMusicOfAMappedShowInPlace) {
    QTemporaryDir dir;
    ProjectStore show;
    const QList<QByteArray> entries = {"C:\\Music\\one.mp3", "C:\\Music\\two.mp3"};
    const QByteArray first(300000, '1'), second(200000, '2');
    schema::write(show, schema::kGlobal, schema::Music, entries);
    show.writeBlob(schema::kMusicFiles, entries[0], first);
    show.writeBlob(schema::kMusicFiles, entries[1], second);
    const QByteArray image = show.saveToBytes();
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "whole");
        const QString name = dir.filePath(cut ? "cut" : "whole");
        touch(name, image);
        // Dated back, so that cutting it surely changes its time.
        QFile(name).setFileTime(QDateTime::currentDateTime().addDays(-1),
                                QFileDevice::FileModificationTime);
        const auto store = ProjectStore::fromMappedImage(MappedFile::open(name), 0, image.size());
        ASSERT_TRUE(store->isBlobMapped(schema::kMusicFiles, entries[1]));
        if (cut) {
            // The list as the player holds it from its start; then the file is cut.
            schema::write(*store, schema::kGlobal, schema::Music, entries);
            ASSERT_TRUE(QFile::resize(name, image.size() - 1000));
        }
        QStringList log;
        Music music;
        loadCarried(music, dir.filePath("music"), *store, log);
        if (cut) {
            EXPECT_TRUE(music.tracks().empty());
            EXPECT_NE(music.lastError().indexOf("cut short"), -1)
                << music.lastError().toStdString();
        } else {
            ASSERT_EQ(music.tracks().size(), 2u);
            EXPECT_EQ(fake(music.tracks()[0]).content, first);
            EXPECT_EQ(fake(music.tracks()[1]).content, second);
        }
        EXPECT_TRUE(QDir(music.musicFolder()).isEmpty()) << "no copy is left behind";
    }
}
