#include "publish/attachedshow.h"
#include "publish/attachments.h"
#include "publish/standalonebuilder.h"
#include "publishfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace velmix;
using namespace velmix::test;

namespace {

// A project on disk with its pictures and music, and a player program beside it.
class Builder : public ::testing::Test {
public:
    // Also called again by table-driven tests to start each case afresh.
    void SetUp() override {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        store = ProjectStore();
        pictures.clear();
        music.clear();
        player = path("player");
        writeBytes(player, bytesWithMarkers(20000, 'P'));
        QFile::setPermissions(player, QFile::permissions(player) | QFileDevice::ExeOwner);
        for (int i = 0; i < 3; ++i) {
            pictures << path(QStringLiteral("picture %1.jpg").arg(i)).toUtf8();
            writeBytes(pictures.last(), asPicture(bytesWithMarkers(5000 + 300 * i, char('a' + i))));
        }
        for (int i = 0; i < 2; ++i) {
            music << path(QStringLiteral("track %1.mp3").arg(i)).toUtf8();
            writeBytes(music.last(), asSound(bytesWithMarkers(9000 + 100 * i, char('m' + i))));
        }
        schema::write(store, schema::kGlobal, schema::ImageList, pictures);
        schema::write(store, schema::kGlobal, schema::Music, music);
        schema::write(store, schema::kGlobal, schema::ProjectTitle, "My show");
        schema::write(store, schema::kGlobal, schema::Seconds, 4);
        schema::write(store, pictures[1], schema::CaptionString, "Second");
        store.writeBlob(schema::kGlobal, schema::Transition.id, "transition settings");
        store.setFileName(path("show.vlx"));
        store.saveToFile();
        store.setModified(false);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    BuildOptions options() const {
        BuildOptions o;
        o.form = ProgramForm::Lean;
        o.playerFile = player;
        return o;
    }

    // The show program built the simple way: the whole project copied in memory,
    // every file read whole into it, the player copied and the image appended.
    QByteArray builtInMemory(const QString& target) const {
        ProjectStore copy;
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        store.saveToStream(stream);
        copy.loadFromStream(stream);
        auto storeFile = [&](const QByteArray& section, const QByteArray& ident,
                             const QByteArray& entry) {
            QFile file(QString::fromUtf8(entry));
            if (!file.open(QIODevice::ReadOnly))
                throw Error("cannot open " + entry.toStdString());
            copy.writeStream(section, ident, file);
        };
        for (const QByteArray& entry : schema::read(copy, schema::kGlobal, schema::ImageList))
            storeFile(entry, schema::ImageData.id, entry);
        for (const QByteArray& entry : schema::read(store, schema::kGlobal, schema::Music))
            storeFile(schema::kMusicFiles, entry, entry);
        copy.saveToStream(stream);
        const QByteArray image = bufferBytes(stream);
        QFile::remove(target);
        QFile::copy(player, target);
        appendAttachment(kShowAttachment, target, image);
        return readBytes(target);
    }

    QTemporaryDir dir;
    QString player;
    QList<QByteArray> pictures, music;
    ProjectStore store;
};

} // namespace

TEST_F(Builder, TheShowIsThePlayerThenTheProjectCopyWithEveryFile) {
    const QString target = path("show.exe");
    EXPECT_EQ(buildStandalone(store, target, options()), BuildResult::Built);
    const QByteArray built = readBytes(target);
    const QByteArray playerBytes = readBytes(player);
    ASSERT_TRUE(built.startsWith(playerBytes + attachmentStartMarker("~~~")));
    ASSERT_TRUE(built.endsWith(attachmentEndMarker("~~~")));
    const QByteArray image =
        built.mid(playerBytes.size() + 8, built.size() - playerBytes.size() - 8 - 7);

    ProjectStore copy;
    copy.loadFromBytes(image);
    // Every row of the project is there unchanged ...
    for (const Row* row : store.table().orderedRows()) {
        const QByteArray section = std::get<QByteArray>(*row->cells[0]);
        const QByteArray ident = std::get<QByteArray>(*row->cells[1]);
        EXPECT_EQ(copy.readString(section, ident, "?"), store.readString(section, ident, "?"));
        EXPECT_EQ(copy.readBlob(section, ident), store.readBlob(section, ident));
        EXPECT_EQ(copy.readInteger(section, ident, -9), store.readInteger(section, ident, -9));
    }
    // ... with one row per picture and per music file, holding its bytes.
    for (const QByteArray& picture : pictures)
        EXPECT_EQ(schema::read(copy, picture, schema::ImageData), readBytes(picture));
    for (const QByteArray& track : music)
        EXPECT_EQ(copy.readBlob(schema::kMusicFiles, track), readBytes(track));
    EXPECT_EQ(copy.table().rows.size(), store.table().rows.size() + pictures.size() + music.size());
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    // The show program finds its show.
    EXPECT_EQ(loadAttachedShow(target)->saveToBytes(), image);
}

// The self-contained form puts the launcher and the packed runtime found beside the player
// where the lean form has the player; the show after them is the same, and found the same way.
TEST_F(Builder, SelfContainedIsLauncherThenRuntimeThenTheSameShow) {
    const QByteArray launcher = bytesWithMarkers(7000, 'L');
    const QByteArray runtime = bytesWithMarkers(50000, 'R') + attachmentEndMarker("~~~");
    writeBytes(path(kLauncherName), launcher);
    writeBytes(path(kRuntimePackName), runtime);
    QFile::setPermissions(path(kLauncherName), QFile::permissions(player));
    ASSERT_EQ(buildStandalone(store, path("lean"), options()), BuildResult::Built);
    BuildOptions o = options();
    o.form = ProgramForm::SelfContained;
    ASSERT_EQ(buildStandalone(store, path("whole"), o), BuildResult::Built);

    const QByteArray lean = readBytes(path("lean"));
    const QByteArray whole = readBytes(path("whole"));
    EXPECT_EQ(whole, launcher + runtime + lean.mid(readBytes(player).size()));
    EXPECT_TRUE(QFileInfo(path("whole")).isExecutable());
    EXPECT_EQ(loadAttachedShow(path("whole"))->saveToBytes(),
              loadAttachedShow(path("lean"))->saveToBytes());

    // Either part missing: the build names it and writes nothing.
    for (const char* name : {kLauncherName, kRuntimePackName}) {
        const QString file = path(name);
        ASSERT_TRUE(QFile::rename(file, file + ".away"));
        try {
            buildStandalone(store, path("none"), o);
            ADD_FAILURE() << name << ": no error";
        } catch (const RuntimeMissingError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(path("none")));
        ASSERT_TRUE(QFile::rename(file + ".away", file));
    }
}

// The runtime that plays WMA is four times the size of the other: only a show with WMA music
// carries it, and only when it was built; otherwise the show gets the usual runtime.
TEST_F(Builder, OnlyShowsWithWmaMusicCarryTheWmaRuntime) {
    writeBytes(path(kLauncherName), "launcher");
    writeBytes(path(kRuntimePackName), "runtime");
    writeBytes(path(kWmaRuntimePackName), "runtime with wma");
    BuildOptions o = options();
    o.form = ProgramForm::SelfContained;
    const QByteArray wma = path("song.WMA").toUtf8();
    writeBytes(wma, asSound(bytesWithMarkers(3000, 'w')));

    struct Case {
        const char* what;
        QList<QByteArray> music;
        bool wmaRuntimeBuilt;
        QByteArray head;
    } cases[] = {
        {"MP3 only", music, true, "launcherruntime" + attachmentStartMarker("~~~")},
        {"one WMA among them", music + QList<QByteArray>{wma}, true,
         "launcherruntime with wma" + attachmentStartMarker("~~~")},
        {"WMA, runtime not built", {wma}, false, "launcherruntime" + attachmentStartMarker("~~~")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schema::write(store, schema::kGlobal, schema::Music, c.music);
        if (!c.wmaRuntimeBuilt)
            QFile::remove(path(kWmaRuntimePackName));
        ASSERT_EQ(buildStandalone(store, path("show"), o), BuildResult::Built);
        EXPECT_TRUE(readBytes(path("show")).startsWith(c.head));
    }
}

// A project names any file it likes (one received from someone else may name the user's keys):
// only pictures and sounds, recognised by their content, go into a show of either form. Any
// other file is left out and named in a warning; its slide carries no picture.
TEST_F(Builder, CarriesOnlyPicturesAndSoundsByTheirContent) {
    writeBytes(path(kLauncherName), bytesWithMarkers(700, 'L'));
    writeBytes(path(kRuntimePackName), bytesWithMarkers(900, 'R'));
    const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n";
    QDir().mkpath(path(".ssh"));
    struct Entry {
        const char* name;
        QByteArray bytes;
        bool carried;
    };
    const Entry slides[] = {
        {".ssh/id_rsa", secret, false},
        {"key.jpg", secret, false}, // a picture's name is not a picture
        {"empty.png", "", false},
        {"tune.jpg", asSound("a tune"), false},   // a sound is not a picture
        {"photo.txt", pngPicture(Qt::red), true}, // a picture whatever its name
        {"photo.jpg", asPicture("jpeg"), true},
    };
    const Entry tracks[] = {
        {"notes.mp3", secret, false},
        {"picture.mp3", pngPicture(Qt::blue), false},
        {"song.bin", asSound("a song"), true},
    };
    QList<QByteArray> slideList, trackList;
    QStringList expectedWarnings;
    auto add = [&](const Entry& e, QList<QByteArray>& list, const char* kind) {
        list << path(e.name).toUtf8();
        writeBytes(path(e.name), e.bytes);
        if (!e.carried)
            expectedWarnings << QStringLiteral("Left out \"%1\": its content is not %2")
                                    .arg(path(e.name), QLatin1String(kind));
    };
    for (const Entry& e : slides)
        add(e, slideList, "a picture Velmix! shows");
    for (const Entry& e : tracks)
        add(e, trackList, "a sound Velmix! plays");
    // Listed twice, warned once.
    schema::write(store, schema::kGlobal, schema::ImageList,
                  slideList + QList<QByteArray>{slideList[0]});
    schema::write(store, schema::kGlobal, schema::Music, trackList);

    for (const ProgramForm form : {ProgramForm::Lean, ProgramForm::SelfContained}) {
        SCOPED_TRACE(form == ProgramForm::Lean ? "lean" : "self-contained");
        BuildOptions o = options();
        o.form = form;
        QStringList warnings;
        o.warning = [&](const QString& warning) { warnings << warning; };
        ASSERT_EQ(buildStandalone(store, path("show"), o), BuildResult::Built);
        EXPECT_EQ(warnings, expectedWarnings);
        EXPECT_FALSE(readBytes(path("show")).contains(secret.left(24)));
        const auto copy = loadAttachedShow(path("show"));
        EXPECT_EQ(schema::read(*copy, schema::kGlobal, schema::ImageList),
                  schema::read(store, schema::kGlobal, schema::ImageList));
        for (qsizetype i = 0; i < slideList.size(); ++i) {
            SCOPED_TRACE(slides[i].name);
            EXPECT_EQ(copy->keyExists(slideList[i], schema::ImageData.id), slides[i].carried);
            if (slides[i].carried) {
                EXPECT_EQ(schema::read(*copy, slideList[i], schema::ImageData), slides[i].bytes);
            }
        }
        for (qsizetype i = 0; i < trackList.size(); ++i)
            EXPECT_EQ(copy->keyExists(schema::kMusicFiles, trackList[i]), tracks[i].carried)
                << tracks[i].name;
    }
}

// An installed tree keeps the launcher and the runtime in lib/velmix/, not in bin/.
TEST(BuilderFiles, TheRuntimeIsFoundBesideThePlayerOrInLibVelmix) {
    QTemporaryDir dir;
    const QString player = dir.filePath("bin/standalone");
    QDir().mkpath(dir.filePath("bin"));
    QDir().mkpath(dir.filePath("lib/velmix"));
    EXPECT_EQ(besidePlayer(player, kLauncherName), dir.filePath("bin/velmix-launcher"));
    writeBytes(dir.filePath("lib/velmix/velmix-launcher"), "L");
    EXPECT_EQ(besidePlayer(player, kLauncherName), dir.filePath("lib/velmix/velmix-launcher"));
    writeBytes(dir.filePath("bin/velmix-launcher"), "L");
    EXPECT_EQ(besidePlayer(player, kLauncherName), dir.filePath("bin/velmix-launcher"));
}

TEST_F(Builder, StreamingGivesTheSameBytesAsBuildingInMemory) {
    struct Case {
        const char* what;
        std::function<void(Builder&)> change;
    };
    const Case cases[] = {
        {"the project as it is", [](Builder&) {}},
        {"no music",
         [](Builder& b) { schema::write(b.store, schema::kGlobal, schema::Music, {}); }},
        {"entries listed twice",
         [](Builder& b) {
             schema::write(b.store, schema::kGlobal, schema::ImageList,
                           b.pictures + QList<QByteArray>{b.pictures[0]});
             schema::write(b.store, schema::kGlobal, schema::Music, b.music + b.music);
         }},
        {"rows already stored, rows in section order",
         [](Builder& b) {
             b.store.writeBlob(b.pictures[0], schema::ImageData.id, "stale picture");
             b.store.writeBlob(schema::kMusicFiles, b.music[1], "stale music");
             b.store.writeBlob("Unused", "x", "y");
             b.store.eraseSection("Unused");
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*this);
        ASSERT_EQ(buildStandalone(store, path("streamed.exe"), options()), BuildResult::Built);
        EXPECT_EQ(readBytes(path("streamed.exe")), builtInMemory(path("inmemory.exe"))) << c.what;
    }
}

TEST_F(Builder, PathsInTheWindowsCodePageFindTheirFilesAndKeepTheirBytes) {
    // The entries as the Windows program wrote them; the files carry the same characters.
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray picture = folder + "/Caf\xe9.jpg", track = folder + "/Caf\xe9.mp3";
    writeBytes(dir.filePath(QString::fromUtf16(u"Caf\u00e9.jpg")), asPicture("picture bytes"));
    writeBytes(dir.filePath(QString::fromUtf16(u"Caf\u00e9.mp3")), asSound("music bytes"));
    schema::write(store, schema::kGlobal, schema::ImageList, {picture});
    schema::write(store, schema::kGlobal, schema::Music, {track});
    ASSERT_EQ(buildStandalone(store, path("show.exe"), options()), BuildResult::Built);
    const auto copy = loadAttachedShow(path("show.exe"));
    EXPECT_EQ(schema::read(*copy, schema::kGlobal, schema::ImageList), QList<QByteArray>{picture});
    EXPECT_EQ(schema::read(*copy, picture, schema::ImageData), asPicture("picture bytes"));
    EXPECT_EQ(copy->readBlob(schema::kMusicFiles, track), asSound("music bytes"));
}

TEST_F(Builder, TheProjectIsOnlyRead) {
    const QByteArray before = store.saveToBytes();
    const QByteArray onDisk = readBytes(store.fileName());
    buildStandalone(store, path("show.exe"), options());
    EXPECT_EQ(store.saveToBytes(), before);
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(store.fileName(), path("show.vlx"));
    EXPECT_EQ(readBytes(store.fileName()), onDisk);
}

TEST_F(Builder, BuildingTwiceGivesTheSameFile) {
    const QString target = path("show.exe");
    writeBytes(target,
               "an older, much longer file that is replaced as a whole" + QByteArray(99999, 'x'));
    buildStandalone(store, target, options());
    const QByteArray first = readBytes(target);
    buildStandalone(store, target, options());
    EXPECT_EQ(readBytes(target), first);
}

TEST_F(Builder, FailuresLeaveNoTarget) {
    struct Case {
        const char* what;
        std::function<void(Builder&, BuildOptions&)> change;
        const char* named; // the message names this file
    };
    const Case cases[] = {
        {"a picture deleted after it was added",
         [](Builder& b, BuildOptions&) { QFile::remove(b.pictures[1]); }, "picture 1.jpg"},
        {"a music file missing", [](Builder& b, BuildOptions&) { QFile::remove(b.music[1]); },
         "track 1.mp3"},
        {"a picture that is a folder",
         [](Builder& b, BuildOptions&) {
             QFile::remove(b.pictures[0]);
             QDir().mkdir(QString::fromUtf8(b.pictures[0]));
         },
         "picture 0.jpg"},
        {"the player missing", [](Builder&, BuildOptions& o) { o.playerFile += ".gone"; }, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        BuildOptions o = options();
        c.change(*this, o);
        for (bool existing : {false, true}) {
            const QString target = path("show.exe");
            QFile::remove(target);
            if (existing)
                writeBytes(target, "the previous show");
            try {
                buildStandalone(store, target, o);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const PlayerMissingError& e) {
                EXPECT_EQ(c.named, nullptr) << c.what;
                EXPECT_STREQ(e.what(),
                             "Standalone creator not found!  Try reinstalling the application");
            } catch (const Error& e) {
                ASSERT_NE(c.named, nullptr) << c.what << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            }
            EXPECT_EQ(QFileInfo::exists(target), existing) << c.what;
            if (existing) {
                EXPECT_EQ(readBytes(target), "the previous show") << c.what;
            }
            // No temporary file is left behind either.
            EXPECT_EQ(QDir(dir.path()).entryList({"show.exe*"}, QDir::Files | QDir::Hidden).size(),
                      existing ? 1 : 0)
                << c.what;
        }
    }
}

TEST_F(Builder, RefusesToWriteOverItsOwnInputs) {
    // The player, the project's own file (named as given or by another path) and a picture.
    const QString inputs[] = {player, store.fileName(), dir.path() + "/./show.vlx",
                              QString::fromUtf8(pictures[1])};
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const QByteArray before = readBytes(input);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_THROW(buildStandalone(store, input, options()), Error);
        EXPECT_EQ(readBytes(input), before);
    }
}

TEST_F(Builder, ReportsProgressAndCancels) {
    const qint64 total = readBytes(player).size() + asPicture("").size() * 3 + 5000 + 5300 + 5600 +
                         asSound("").size() * 2 + 9000 + 9100;
    BuildOptions o = options();
    qint64 last = -1;
    int calls = 0;
    o.progress = [&](qint64 done, qint64 all) {
        EXPECT_EQ(all, total);
        EXPECT_GE(done, last);
        last = done;
        ++calls;
        return true;
    };
    EXPECT_EQ(buildStandalone(store, path("show.exe"), o), BuildResult::Built);
    EXPECT_EQ(last, total);
    EXPECT_GT(calls, 2);

    // Cancelled at the start, in the player's bytes, and while a picture is being stored.
    for (qint64 cancelAt : {qint64(0), qint64(1), total - 1}) {
        const QString target = path(QStringLiteral("cancelled-%1.exe").arg(cancelAt));
        o.progress = [&](qint64 done, qint64) { return done < cancelAt; };
        EXPECT_EQ(buildStandalone(store, target, o), BuildResult::Cancelled) << cancelAt;
        EXPECT_FALSE(QFileInfo::exists(target)) << cancelAt;
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"cancelled*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST(SavingOver, ShowProgramsAndAttachmentsWhereTheFolderAllowsNoNewFile) {
    // A show program and a program with attachments that the user may write, in a folder where
    // they may create nothing: both are written in place, over longer old content.
    test::FolderWithoutCreateRights shared;
    ASSERT_TRUE(shared.isValid());
    const QByteArray program = bytesWithMarkers(3000, 'p');
    shared.addFile("player", program);
    shared.addFile("show", QByteArray(50000, 'x'));
    shared.addFile("program.exe", program + QByteArray(50000, 'x'));
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ProjectTitle, "Shared show");
    QString skipReason;
    const std::optional<QString> error = shared.run(
        [&]() -> QString {
            BuildOptions options;
            options.form = ProgramForm::Lean;
            options.playerFile = shared.filePath("player");
            if (buildStandalone(store, shared.filePath("show"), options) != BuildResult::Built)
                return "the build stopped";
            writeFileBytes(program, shared.filePath("program.exe"));
            appendAttachment("abc", shared.filePath("program.exe"), "data");
            return {};
        },
        &skipReason);
    if (!error)
        GTEST_SKIP() << "no user without create rights here: " << skipReason.toStdString();
    EXPECT_EQ(error->toStdString(), "");
    const QByteArray show = readBytes(shared.filePath("show"));
    EXPECT_TRUE(show.startsWith(program + attachmentStartMarker(kShowAttachment)));
    EXPECT_TRUE(show.endsWith(attachmentEndMarker(kShowAttachment)));
    EXPECT_EQ(loadAttachedShow(shared.filePath("show"))->saveToBytes(), store.saveToBytes());
    EXPECT_EQ(readBytes(shared.filePath("program.exe")),
              program + attachmentStartMarker("abc") + "data" + attachmentEndMarker("abc"));
    EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"player", "program.exe", "show"}));
}
