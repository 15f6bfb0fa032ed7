// Staging an AutoPlay disc: the question about files already staged, the queue that outlives a
// burn, the build files, and the burner's refusals. Discs are written into image files.
#include "publish/attachments.h"
#include "publish/autoplaydisc.h"
#include "publish/discburner.h"
#include "publish/standalonebuilder.h"
#include "publishfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace velmix;
using namespace velmix::test;

namespace {

QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A tool standing in for xorriso: a shell script with the given body.
QString writeTool(const QString& fileName, const QByteArray& body) {
    writeBytes(fileName, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner);
    return fileName;
}

class DiscStaging : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(burner.toolProgram().isEmpty()) << "xorriso is not installed";
        burner.setStagingFolder(path("staging"));
        burner.setImageTarget(path("disc.iso"));
        disc.setBuildFolder(path("documents/Velmix"));
        player = path("player");
        writeBytes(player, bytesWithMarkers(3000, 'P'));
        // The self-contained program's head, found beside the player.
        writeBytes(path(kLauncherName), bytesWithMarkers(2000, 'L'));
        writeBytes(path(kRuntimePackName), bytesWithMarkers(4000, 'R'));
        disc.setPlayerFile(player);
        disc.setClearQuestion([this] {
            ++questions;
            return answer;
        });
        QDir().mkpath(path("pictures"));
        for (const char* name : {"one.jpg", "two.png"}) {
            pictures << path(QStringLiteral("pictures/") + name).toUtf8();
            writeBytes(pictures.last(), asPicture(QByteArray(name) + " picture"));
        }
        track = path("tune.mp3").toUtf8();
        writeBytes(track, asSound("a tune"));
        setLists(pictures, {track});
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString staged(const char* name) const { return path("staging/") + name; }

    void setLists(const QList<QByteArray>& slides, const QList<QByteArray>& music) {
        schema::write(store, schema::kGlobal, schema::ImageList, slides);
        schema::write(store, schema::kGlobal, schema::Music, music);
    }

    // Runs the command and waits for its end; the result given to finished().
    int create() {
        QSignalSpy finished(&disc, &AutoPlayDisc::finished);
        disc.create(store);
        if (finished.isEmpty() && !waitForSignal(finished, 60000))
            return -100;
        lastReason = finished.first().at(1).toString();
        return finished.first().at(0).toInt();
    }

    QTemporaryDir dir;
    DiscBurner burner;
    AutoPlayDisc disc{burner};
    ProjectStore store;
    QString player;
    QList<QByteArray> pictures;
    QByteArray track;
    int questions = 0;
    bool answer = false;
    QString lastReason;
};

TEST_F(DiscStaging, WithAWindowsProgramTheLinuxOneSitsBesideIt) {
    disc.setWindowsProgramMaker([](const ProjectStore&, const QString& target) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MZ windows show");
    });
    ASSERT_EQ(create(), kBurnSucceeded) << lastReason.toStdString();
    EXPECT_EQ(fileNames(path("staging")),
              (QStringList{"Autorun.inf", "autorun.sh", "one.jpg", "slideshow", "slideshow.exe",
                           "tune.mp3", "two.png"}));
    EXPECT_EQ(readBytes(staged("slideshow.exe")), "MZ windows show");
    EXPECT_EQ(readBytes(staged("Autorun.inf")), autorunInf());
    EXPECT_TRUE(readBytes(staged("autorun.sh")).contains("exec ./slideshow \"$@\""));
    EXPECT_TRUE(QFileInfo(staged("slideshow")).isExecutable());
    EXPECT_TRUE(readBytes(staged("slideshow")).startsWith(readBytes(path(kLauncherName))));
    EXPECT_TRUE(fileNames(path("documents/Velmix")).isEmpty());
}

TEST_F(DiscStaging, StagesTheProjectAndItsBuildFiles) {
    ASSERT_EQ(create(), kBurnSucceeded) << lastReason.toStdString();
    EXPECT_EQ(questions, 0); // nothing staged or queued before
    EXPECT_EQ(fileNames(path("staging")), (QStringList{"Autorun.inf", "autorun.sh", "one.jpg",
                                                       "slideshow.exe", "tune.mp3", "two.png"}));
    EXPECT_EQ(readBytes(staged("one.jpg")), asPicture("one.jpg picture"));
    EXPECT_EQ(readBytes(staged("Autorun.inf")), QByteArray("[autorun]\r\nopen=slideshow.exe\r\n"));
    EXPECT_EQ(QFileInfo(staged("Autorun.inf")).size(), 31);
    EXPECT_EQ(readBytes(staged("autorun.sh")), autorunScript());
    EXPECT_TRUE(QFileInfo(staged("autorun.sh")).isExecutable());
    EXPECT_TRUE(QFileInfo(staged("slideshow.exe")).isExecutable());

    // The show program is self-contained (launcher and runtime) with the project as it is: no
    // pictures or music inside.
    const QByteArray program = readBytes(staged("slideshow.exe"));
    EXPECT_EQ(program, readBytes(path(kLauncherName)) + readBytes(path(kRuntimePackName)) +
                           attachmentStartMarker(kShowAttachment) + store.saveToBytes() +
                           attachmentEndMarker(kShowAttachment));

    // The build folder stays, without its files; the image was written.
    EXPECT_TRUE(QFileInfo(path("documents/Velmix")).isDir());
    EXPECT_TRUE(fileNames(path("documents/Velmix")).isEmpty());
    EXPECT_GT(QFileInfo(path("disc.iso")).size(), 0);
}

// Files left in the staging folder bring up the question; Yes deletes them, No burns them too.
TEST_F(DiscStaging, AsksAboutStagedFilesAndKeepsThemOnNo) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QDir(path("staging")).removeRecursively();
        QDir().mkpath(path("staging/old folder"));
        writeBytes(staged("old.txt"), "left over");
        writeBytes(staged("old folder/inner.txt"), "left over too");
        questions = 0;
        answer = yes;
        ASSERT_EQ(create(), kBurnSucceeded) << lastReason.toStdString();
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(QFileInfo::exists(staged("old.txt")), !yes);
        EXPECT_EQ(QFileInfo::exists(staged("old folder/inner.txt")), !yes);
        EXPECT_TRUE(QFileInfo::exists(staged("slideshow.exe")));
        burner.clearFiles();
    }
}

// A burn does not empty the queue: the next command asks again, and No keeps the old entries.
TEST_F(DiscStaging, TheQueueOutlivesABurn) {
    ASSERT_EQ(create(), kBurnSucceeded);
    const QStringList first = burner.queuedFiles();
    EXPECT_EQ(first.size(), 6);
    EXPECT_GT(burner.burnSize(), 0);

    answer = false;
    ASSERT_EQ(create(), kBurnSucceeded);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(burner.queuedFiles(), first + first);

    answer = true;
    ASSERT_EQ(create(), kBurnSucceeded);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(burner.queuedFiles(), first);
}

// Only pictures and sounds, by their content, go on the disc; any other file a project names is
// left out and named. A missing file is skipped.
TEST_F(DiscStaging, StagesOnlyPicturesAndSounds) {
    const QByteArray key = path("id_rsa").toUtf8(), notes = path("notes.mp3").toUtf8(),
                     fake = path("key.jpg").toUtf8(), missing = path("pictures/gone.jpg").toUtf8();
    const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
    writeBytes(key, secret);
    writeBytes(fake, secret);
    writeBytes(notes, "some notes");
    setLists({pictures[0], key, fake, missing, pictures[1]}, {notes, track});
    ASSERT_EQ(create(), kBurnSucceeded) << lastReason.toStdString();
    EXPECT_EQ(fileNames(path("staging")), (QStringList{"Autorun.inf", "autorun.sh", "one.jpg",
                                                       "slideshow.exe", "tune.mp3", "two.png"}));
    const QString notPicture = "\": its content is not a picture Velmix! shows";
    EXPECT_EQ(
        disc.warnings(),
        (QStringList{"Left out \"" + key + notPicture, "Left out \"" + fake + notPicture,
                     "Left out \"" + notes + "\": its content is not a sound Velmix! plays"}));
    EXPECT_FALSE(readBytes(path("disc.iso")).contains(secret));
}

// The disc's player finds its files by name alone: one name stands for one content. Two
// different files of one name stop the command with a message naming both, whether both are
// queued or one was kept in the staging folder; identical copies are one file; the disc's own
// files always replace those an earlier disc left.
TEST_F(DiscStaging, OneNameHoldsOneContent) {
    QDir().mkpath(path("other"));
    const QByteArray sameName = path("other/one.jpg").toUtf8();
    const QString keptOne = staged("one.jpg");
    struct Case {
        const char* what;
        QByteArray otherBytes;           // written to other/one.jpg, queued after one.jpg
        QByteArray keptBytes;            // left in the staging folder as one.jpg (No to clearing)
        QString clashFirst, clashSecond; // empty when the disc is written
    } cases[] = {
        {"two different files", asPicture("another one"), {}, pictures[0], sameName},
        {"two identical copies", asPicture("one.jpg picture"), {}, {}, {}},
        {"a different file kept from an earlier disc",
         {},
         asPicture("older"),
         keptOne,
         pictures[0]},
        {"the same file kept from an earlier disc", {}, asPicture("one.jpg picture"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = true;
        burner.clearFiles();
        QDir().mkpath(path("staging"));
        QList<QByteArray> slides = pictures;
        if (!c.otherBytes.isNull()) {
            writeBytes(sameName, c.otherBytes);
            slides << sameName;
        }
        // An earlier disc's files, kept by answering No.
        if (!c.keptBytes.isNull()) {
            answer = false;
            writeBytes(keptOne, c.keptBytes);
            for (const char* name : {kDiscProgramName, kAutorunInfName, kAutorunScriptName})
                writeBytes(staged(name), "an earlier disc's");
        }
        setLists(slides, {track});
        const int result = create();
        if (c.clashFirst.isEmpty()) {
            ASSERT_EQ(result, kBurnSucceeded) << lastReason.toStdString();
            EXPECT_EQ(readBytes(staged("one.jpg")), asPicture("one.jpg picture"));
            EXPECT_EQ(readBytes(staged(kAutorunInfName)), autorunInf());
            EXPECT_EQ(readBytes(staged(kAutorunScriptName)), autorunScript());
            EXPECT_TRUE(readBytes(staged(kDiscProgramName))
                            .endsWith(store.saveToBytes() + attachmentEndMarker("~~~")));
        } else {
            EXPECT_EQ(result, kBurnFailed);
            EXPECT_EQ(lastReason, QStringLiteral("Two different files would be \"one.jpg\" on the "
                                                 "disc, whose player finds its files by name "
                                                 "alone: \"%1\" and \"%2\"")
                                      .arg(c.clashFirst, c.clashSecond));
            // Nothing was staged, the build files are gone.
            EXPECT_FALSE(QFileInfo::exists(staged("two.png")));
            EXPECT_TRUE(fileNames(path("documents/Velmix")).isEmpty());
        }
    }
}

TEST_F(DiscStaging, AMissingPlayerStopsBeforeAnyBurn) {
    disc.setPlayerFile(path("no player"));
    QSignalSpy finished(&disc, &AutoPlayDisc::finished);
    EXPECT_THROW(disc.create(store), PlayerMissingError);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(burner.queuedFiles().size(), 3); // queued so far: pictures and music
    EXPECT_FALSE(QFileInfo::exists(path("disc.iso")));
}

TEST_F(DiscStaging, AMissingLauncherOrRuntimeIsNamed) {
    for (const char* name : {kLauncherName, kRuntimePackName}) {
        SCOPED_TRACE(name);
        const QString file = path(name);
        ASSERT_TRUE(QFile::rename(file, file + ".away"));
        try {
            disc.create(store);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeMissingError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
        }
        ASSERT_TRUE(QFile::rename(file + ".away", file));
        EXPECT_FALSE(QFileInfo::exists(path("disc.iso")));
    }
}

// While a burn runs the staging folder is left alone and a second command changes nothing.
TEST_F(DiscStaging, NothingIsDeletedOrRebuiltWhileBurning) {
    burner.setToolProgram(writeTool(path("slow tool"), "sleep 30"));
    QSignalSpy done(&burner, &DiscBurner::burnDone);
    disc.create(store);
    ASSERT_TRUE(burner.isBurning());
    // The worker copies before it starts the tool; wait until it has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(staged("autorun.sh")); }, 10000));

    EXPECT_FALSE(burner.clearFiles());
    EXPECT_EQ(burner.lastError(), "Cannot delete staging files while burning!");
    EXPECT_TRUE(QFileInfo::exists(staged("one.jpg")));

    const QByteArray program = readBytes(path("documents/Velmix/slideshow.exe"));
    QSignalSpy refused(&disc, &AutoPlayDisc::finished);
    disc.create(store);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().at(0).toInt(), kBurnNotStarted);
    EXPECT_EQ(readBytes(path("documents/Velmix/slideshow.exe")), program);
    EXPECT_TRUE(done.isEmpty());

    burner.cancel();
    ASSERT_TRUE(waitForSignal(done, 10000));
    EXPECT_EQ(done.first().at(0).toInt(), kBurnCancelled);
    EXPECT_FALSE(burner.isBurning());
    EXPECT_FALSE(QFileInfo::exists(path("documents/Velmix/slideshow.exe")));
    EXPECT_TRUE(burner.clearFiles());
    EXPECT_TRUE(fileNames(path("staging")).isEmpty());
}

// xorriso's failure is reported as one, with its reason; the files stay staged.
TEST_F(DiscStaging, AFailedWriteReportsTheToolsReason) {
    burner.setToolProgram(writeTool(
        path("failing tool"),
        "echo 'xorriso : FAILURE : Cannot open disc image' >&2\necho 'more chatter' >&2\nexit 5"));
    ASSERT_EQ(create(), kBurnFailed);
    EXPECT_EQ(lastReason, "xorriso : FAILURE : Cannot open disc image");
    EXPECT_TRUE(QFileInfo::exists(staged("slideshow.exe")));
    EXPECT_FALSE(QFileInfo::exists(path("disc.iso")));
}

TEST(DiscBurner, FindsWritableDrivesInXorrisosListing) {
    const QByteArray listing = "Beginning to scan for devices ...\n"
                               "Full drive scan done\n"
                               "-----------------------------------------------------------------\n"
                               "0  -dev '/dev/sr0' rwrw-- :  'HL-DT-ST' 'DVDRAM GH24NSD1'\n"
                               "1  -dev '/dev/sr1' r-r--- :  'ASUS' 'DRW-24D5MT'\n"
                               "2  -dev '/dev/sr2' rwrw-- :  'TSSTcorp' 'CDDVDW SH-224'\n";
    EXPECT_EQ(writableDrives(listing), (QStringList{"/dev/sr0", "/dev/sr2"}));
    EXPECT_TRUE(writableDrives("xorriso : SORRY : No drives found\n").isEmpty());
}

TEST(DiscBurner, IsEquippedOnlyWithTheToolAndATarget) {
    QTemporaryDir dir;
    DiscBurner burner;
    burner.setStagingFolder(dir.filePath("staging"));
    // A tool whose scan finds no drive.
    burner.setToolProgram(
        writeTool(dir.filePath("tool"), "echo 'xorriso : SORRY : No drives found' >&2"));
    EXPECT_FALSE(burner.isEquipped());
    QSignalSpy done(&burner, &DiscBurner::burnDone);
    burner.startBurn();
    ASSERT_EQ(done.size(), 1); // raised before startBurn() returned
    EXPECT_EQ(done.first().at(0).toInt(), kBurnNotStarted);
    EXPECT_EQ(burner.lastError(), "No CD Burner was found");

    burner.setToolProgram(
        writeTool(dir.filePath("tool"), "echo \"0  -dev '/dev/sr0' rwrw-- :  'A' 'B'\""));
    EXPECT_TRUE(burner.isEquipped());
    EXPECT_EQ(burner.drive(), "/dev/sr0");

    burner.setToolProgram(QString());
    burner.setImageTarget(dir.filePath("disc.iso"));
    EXPECT_FALSE(burner.isEquipped()); // no xorriso, no disc
}

// Clearing deletes the staging folder's contents, following no link out of it.
TEST(DiscBurner, ClearingStaysInsideTheStagingFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("staging/sub"));
    QDir().mkpath(dir.filePath("outside"));
    writeBytes(dir.filePath("outside/keep.txt"), "keep");
    writeBytes(dir.filePath("staging/a.txt"), "12345");
    writeBytes(dir.filePath("staging/sub/b.txt"), "123");
    QFile::link(dir.filePath("outside"), dir.filePath("staging/link"));
    DiscBurner burner;
    burner.setStagingFolder(dir.filePath("staging"));
    burner.addFile(dir.filePath("outside/keep.txt"));
    burner.addFile(dir.filePath("outside/none.txt"));
    EXPECT_EQ(burner.queuedFiles().size(), 1);
    EXPECT_EQ(burner.burnSize(), 5 + 3 + 4);
    EXPECT_TRUE(burner.clearFiles());
    EXPECT_EQ(burner.burnSize(), 0);
    EXPECT_TRUE(
        QDir(dir.filePath("staging"))
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(readBytes(dir.filePath("outside/keep.txt")), "keep");
}

} // namespace
