// The show program end to end: velmix-cli builds it from a project, it is copied alone to
// another folder (its pictures and music gone from their places), and started headless. Each
// case runs for both forms: self-contained (the launcher unpacks its runtime into an empty
// cache) and lean (the player of this build).
#include "publish/attachedshow.h"
#include "publishfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

using namespace velmix;
using namespace velmix::test;

namespace {

QByteArray pngWithMarkers(Qt::GlobalColor colour) {
    // Bytes after the picture's end are ignored by its decoder but meet the show's reader.
    return pngPicture(colour) + bytesWithMarkers(2000, 'x');
}

// A short mono 8-bit wave of silence, with the markers' bytes in its samples.
QByteArray waveWithMarkers() {
    const QByteArray samples = bytesWithMarkers(8000, char(0x80));
    auto u32 = [](uint32_t v) {
        const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        return QByteArray(bytes, 4);
    };
    auto u16 = [](uint16_t v) {
        const char bytes[] = {char(v), char(v >> 8)};
        return QByteArray(bytes, 2);
    };
    return "RIFF" + u32(36 + samples.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
           u32(8000) + u16(1) + u16(8) + "data" + u32(samples.size()) + samples;
}

// The parameter: true for the lean form.
class ShowProgram : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        env = test::programEnvironment(); // the show writes its music below the documents folder
        env.insert("XDG_CACHE_HOME", cache.path());
        slides = {dir.filePath("red picture.png").toUtf8(), dir.filePath("blue.png").toUtf8()};
        writeBytes(slides[0], pngWithMarkers(Qt::red));
        writeBytes(slides[1], pngWithMarkers(Qt::blue));
        track = dir.filePath("tune.wav").toUtf8();
        writeBytes(track, waveWithMarkers());
        ProjectStore store;
        schema::write(store, schema::kGlobal, schema::ProjectTitle, "EO!#~~~ a title with markers");
        schema::write(store, schema::kGlobal, schema::ImageList, slides);
        schema::write(store, schema::kGlobal, schema::Music, {track});
        schema::write(store, schema::kGlobal, schema::Seconds, 1);
        schema::write(store, schema::kGlobal, schema::Restart, false);
        store.setFileName(dir.filePath("show.vlx"));
        store.saveToFile();
    }

    // Builds with velmix-cli, then moves the show program alone to a folder of its own and
    // removes the pictures and music it was made from.
    QString buildAndMove() {
        QStringList arguments{"build-standalone", dir.filePath("show.vlx"), dir.filePath("show")};
        if (GetParam())
            arguments << "--lean";
        const test::ProgramRun built = test::runProgram(binDir() + "/velmix-cli", arguments, env);
        EXPECT_EQ(built.status, 0) << built.err.constData();
        // The head of the program: the player, or the launcher and the packed runtime.
        const QByteArray program = readBytes(dir.filePath("show"));
        const QByteArray head = GetParam() ? readBytes(binDir() + "/standalone")
                                           : readBytes(binDir() + "/velmix-launcher") +
                                                 readBytes(binDir() + "/velmix-runtime.pack");
        EXPECT_TRUE(program.startsWith(head));
        EXPECT_TRUE(program.mid(head.size()).startsWith(attachmentStartMarker(kShowAttachment)));
        const QString moved = elsewhere.filePath("my show");
        EXPECT_TRUE(QFile::rename(dir.filePath("show"), moved));
        for (const QByteArray& file : slides + QList<QByteArray>{track})
            QFile::remove(QString::fromUtf8(file));
        return moved;
    }

    QTemporaryDir dir, elsewhere, cache;
    QProcessEnvironment env;
    QList<QByteArray> slides;
    QByteArray track;
};

} // namespace

TEST_P(ShowProgram, FindsItsShowAmongMarkerBytes) {
    const qint64 pictureSize = pngWithMarkers(Qt::red).size();
    const QString show = buildAndMove();
    env.insert(kShowReportVariable, "1");
    const test::ProgramRun run = test::runProgram(show, {}, env);
    EXPECT_EQ(run.status, 0) << run.err.constData();
    const QByteArray expected =
        "title: EO!#~~~ a title with markers\nslides: 2\n"
        "slide " +
        slides[0] + ": " + QByteArray::number(pictureSize) + " bytes\nslide " + slides[1] + ": " +
        QByteArray::number(pngWithMarkers(Qt::blue).size()) + " bytes\nmusic: 1\nmusic " + track +
        ": " + QByteArray::number(waveWithMarkers().size()) + " bytes\n";
    EXPECT_EQ(run.out, expected);
}

TEST_P(ShowProgram, PlaysItsShowToTheEnd) {
    const QString show = buildAndMove();
    // Two slides of a second each, no restart: the program plays both and ends by itself.
    env.insert("VELMIX_PLAY_REPORT", "1");
    QElapsedTimer timer;
    timer.start();
    const test::ProgramRun run = test::runProgram(show, {}, env);
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_GE(timer.elapsed(), 1900);
    // The pictures it carries were decoded and drawn, their files being gone ("Image data not
    // found" would not stop the show).
    const QByteArray expected = "shown " + slides[0] + ": picture 64x48, middle #ff0000\n" +
                                "shown " + slides[1] + ": picture 64x48, middle #0000ff\n";
    EXPECT_EQ(run.out.toStdString(), expected.toStdString());
}

// "Open with", or a file dropped onto the program, starts it with an argument: a show program
// plays the show it carries all the same, and "deltemp" stays the start-up step's.
TEST_P(ShowProgram, PlaysItsOwnShowWhateverItIsStartedWith) {
    const QString show = buildAndMove();
    ProjectStore other;
    schema::write(other, schema::kGlobal, schema::ProjectTitle, "Another project");
    other.setFileName(elsewhere.filePath("other.vlx"));
    other.saveToFile();
    env.insert(kShowReportVariable, "1");
    const QStringList argumentLists[] = {
        {other.fileName()},
        {"deltemp"},
        {"deltemp", other.fileName()},
        {elsewhere.filePath("no such file.vlx")},
    };
    for (const QStringList& arguments : argumentLists) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const test::ProgramRun run = test::runProgram(show, arguments, env);
        EXPECT_EQ(run.status, 0) << run.err.constData();
        EXPECT_TRUE(run.out.startsWith("title: EO!#~~~ a title with markers\nslides: 2\n"))
            << run.out.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ShowProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Lean" : "SelfContained";
                         });

// Building over the project's own file would replace the project with a program.
TEST_F(ShowProgram, BuildingOverTheProjectIsRefused) {
    const QString project = dir.filePath("show.vlx");
    const QByteArray before = readBytes(project);
    const test::ProgramRun run =
        test::runProgram(binDir() + "/velmix-cli", {"build-standalone", project, project}, env);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("project file")) << run.err.constData();
    EXPECT_EQ(readBytes(project), before);
}

// A slide naming a file that is no picture: the command says it left the file out, and the show
// knows the slide without its bytes.
TEST_F(ShowProgram, NamesTheFilesItLeftOut) {
    const QByteArray key = dir.filePath("id_rsa").toUtf8();
    writeBytes(key, "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    auto store = ProjectStore::fromFile(dir.filePath("show.vlx"));
    schema::write(*store, schema::kGlobal, schema::ImageList, slides + QList<QByteArray>{key});
    store->saveToFile();
    const test::ProgramRun built = test::runProgram(
        binDir() + "/velmix-cli",
        {"build-standalone", store->fileName(), dir.filePath("show"), "--lean"}, env);
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.err, "velmix-cli build-standalone: warning: Left out \"" + key +
                             "\": its content is not a picture Velmix! shows\n");
    env.insert(kShowReportVariable, "1");
    const test::ProgramRun run = test::runProgram(dir.filePath("show"), {}, env);
    EXPECT_TRUE(run.out.contains("slides: 3\n")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("slide " + key + ": not stored\n")) << run.out.constData();
}

TEST_F(ShowProgram, APlayerWithoutAShowSaysSo) {
    const QString player = elsewhere.filePath("standalone");
    ASSERT_TRUE(QFile::copy(binDir() + "/standalone", player));
    const test::ProgramRun run = test::runProgram(player, {}, env);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("carries no slide show")) << run.err.constData();
}

// Once the launcher has handed over to the player, the show program's file may be cut by another
// program while the show plays: the player keeps to what it can still read and plays to the end,
// never ending by a bus error from the mapping.
TEST_F(ShowProgram, ASelfContainedShowCutWhilePlayingEndsNormally) {
    // Eight slides, so that most pictures are still to be read when the file is cut.
    QList<QByteArray> pictures;
    for (int i = 0; i < 8; ++i) {
        pictures << dir.filePath(QStringLiteral("slide %1.png").arg(i)).toUtf8();
        writeBytes(pictures.last(), pngWithMarkers(i % 2 ? Qt::blue : Qt::red));
    }
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ImageList, pictures);
    schema::write(store, schema::kGlobal, schema::Seconds, 1);
    schema::write(store, schema::kGlobal, schema::Restart, false);
    store.setFileName(dir.filePath("eight.vlx"));
    store.saveToFile();
    const QString show = elsewhere.filePath("show");
    const test::ProgramRun built = test::runProgram(
        binDir() + "/velmix-cli", {"build-standalone", store.fileName(), show}, env);
    ASSERT_EQ(built.status, 0) << built.err.constData();
    const qint64 head = QFileInfo(binDir() + "/velmix-launcher").size() +
                        QFileInfo(binDir() + "/velmix-runtime.pack").size();

    env.insert("VELMIX_PLAY_REPORT", "1");
    QProcess player;
    player.setProcessEnvironment(env);
    player.start(show, {});
    ASSERT_TRUE(player.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(test::waitFor(
        [&] {
            out += player.readAllStandardOutput();
            return out.contains("shown ");
        },
        30000))
        << player.readAllStandardError().constData();
    // Everything after the runtime goes: the show's pictures with it.
    ASSERT_TRUE(QFile::resize(show, head + 10));
    ASSERT_TRUE(player.waitForFinished(30000));
    out += player.readAllStandardOutput();
    const QByteArray err = player.readAllStandardError();
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(player.exitCode(), 0) << err.constData();
    // Every slide was shown; the last ones, read after the cut, say why they have no picture.
    EXPECT_EQ(out.count("shown "), 8) << out.constData();
    EXPECT_TRUE(out.contains("shown " + pictures.last() +
                             ": no picture (The picture's stored data can no longer be read: the "
                             "show's file was cut short)"))
        << out.constData();
}
