/*
 * Drives the command-line program end to end through test::runCli, checking exit status, stderr,
 * stdout and the files it writes. The render test saves a project to disk. Its first slide is a
 * generated photo and its second names a file that does not exist. It renders canvas, player and
 * full-screen variants from that project, then runs a table of bad invocations. The thumbs tests
 * feed the thumbs command folders of generated fixtures, a damaged file, a non-picture and a name
 * holding a format marker.
 */
#include "fixtures.h"
#include "render/wincolor.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmix;

namespace {} // namespace

TEST(RenderCommand, CanvasAndPlayer) {
    QTemporaryDir dir;
    QImage photo(400, 200, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 255));
    const QString photoPath = dir.filePath("photo.png");
    ASSERT_TRUE(photo.save(photoPath));
    ProjectStore store;
    const QByteArray slide = photoPath.toUtf8();
    // Two slides: index 0 is the saved photo and index 1 a path that does not exist, so --slide 2
    // lies out of range below.
    schema::write(store, schema::kGlobal, schema::ImageList, {slide, "/nowhere/missing.jpg"});
    schema::write(store, slide, schema::BackgroundEffect, "bdFlat");
    // The stored integer 255 must come out as pure red, which the margin checks below expect.
    schema::write(store, slide, schema::ColorStart, 255);
    schema::write(store, slide, schema::CaptionVisible, false);
    store.setFileName(dir.filePath("show.vlx"));
    store.saveToFile();

    const QString out = dir.filePath("out.png");
    test::ProgramRun r = test::runCli({"render", store.fileName(), "--slide", "0", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QImage canvas(out);
    ASSERT_EQ(canvas.size(), QSize(800, 600));
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(255, 0, 0));   // margin: background
    EXPECT_EQ(canvas.pixelColor(400, 300), QColor(0, 0, 255)); // the picture, 740 x 370 at 30, 115
    // y = 100 lies above the picture's top edge at 115, so this point is margin too.
    EXPECT_EQ(canvas.pixelColor(400, 100), QColor(255, 0, 0));

    r = test::runCli(
        {"render", store.fileName(), "--slide", "0", "-o", out, "--player", "--navbar"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QImage player(out);
    ASSERT_EQ(player.size(), QSize(800, 600));
    EXPECT_EQ(player.pixelColor(400, 590), player.pixelColor(10, 590)); // the bar, plain

    // A full-screen show takes the given screen size.
    store.writeInteger(schema::kGlobal, schema::Width.id, -1);
    // The command reads the project from disk, so the changed width must be saved again before the
    // next run.
    store.saveToFile();
    r = test::runCli(
        {"render", store.fileName(), "--slide", "0", "-o", out, "--screen", "320x200"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(320, 200));

    // A slide whose picture is gone is drawn without it, with a warning.
    r = test::runCli(
        {"render", store.fileName(), "--slide", "1", "-o", out, "--screen", "320x200"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.contains("missing.jpg")) << r.err.toStdString();

    const std::pair<const char*, QStringList> errors[] = {
        {"slide out of range", {"render", store.fileName(), "--slide", "2", "-o", out}},
        {"no output", {"render", store.fileName(), "--slide", "0"}},
        {"bad screen", {"render", store.fileName(), "--slide", "0", "-o", out, "--screen", "big"}},
        {"not a project", {"render", photoPath, "--slide", "0", "-o", out}},
    };
    for (const auto& [what, args] : errors) {
        r = test::runCli(args);
        // Every bad invocation must exit with status 1 and say why on stderr.
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_FALSE(r.err.isEmpty()) << what;
    }
}

TEST(ThumbsCommand, FolderWithOneBadFile) {
    QTemporaryDir dir, outDir;
    for (const test::Fixture& f : test::makeFixtures())
        test::writeFile(dir.path(), f.fileName, f.bytes);
    test::writeFile(dir.path(), "bad.gif", "GIF89a but nothing more");
    test::writeFile(dir.path(), "readme.txt", "not a picture: skipped");
    const test::ProgramRun r = test::runCli({"thumbs", dir.path(), "-o", outDir.path()});
    EXPECT_EQ(r.status, 1) << "one picture failed";
    // The import takes the 13 extensions of old and the 6 of phones' pictures: .jpeg, .jpe and
    // .tif are not among them.
    EXPECT_TRUE(r.out.contains("18 pictures, 1 failed")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("bad.gif")) << r.out.toStdString();
    // Only the fixtures that decode leave a file in outDir: 18 counted, less the failed bad.gif,
    // gives 17; readme.txt is neither counted nor written.
    EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files).size(), 17);
}

// A file name holding "%1" is printed as it is.
TEST(ThumbsCommand, NamesWithPercentSigns) {
    QTemporaryDir dir;
    QImage(64, 48, QImage::Format_RGB32).save(dir.filePath("photo %1.png"));
    // Without -o the command only reports each picture's size on stdout.
    const test::ProgramRun r = test::runCli({"thumbs", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("photo %1.png: 64 x 48")) << r.out.toStdString();
}
