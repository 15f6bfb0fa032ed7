// The AutoPlay disc end to end: velmix-cli writes it as an image file, xorriso lists and
// extracts it, and the show program taken out of it plays with the pictures beside it.
#include "publishfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace velmix;
using namespace velmix::test;

namespace {

ProgramRun xorriso(const QStringList& args) {
    return runProgram(QStringLiteral("xorriso"), QStringList{"-no_rc"} + args);
}

TEST(DiscImage, HoldsTheShowThatPlaysFromItsRoot) {
    QTemporaryDir dir, extracted;
    const QProcessEnvironment env = programEnvironment();
    QDir().mkpath(dir.filePath("media"));
    const QByteArray slides[] = {dir.filePath("media/red picture.png").toUtf8(),
                                 dir.filePath("media/blue.png").toUtf8()};
    writeBytes(slides[0], pngPicture(Qt::red));
    writeBytes(slides[1], pngPicture(Qt::blue));
    const QByteArray track = dir.filePath("media/tune.mp3").toUtf8();
    writeBytes(track, asSound("not really a tune"));
    // A file that is no picture, named as a slide: left out of the disc, and named.
    const QByteArray key = dir.filePath("media/id_rsa").toUtf8();
    writeBytes(key, "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    ProjectStore store;
    schema::write(store, schema::kGlobal, schema::ProjectTitle, "On a disc");
    schema::write(store, schema::kGlobal, schema::ImageList, {slides[0], slides[1], key});
    schema::write(store, schema::kGlobal, schema::Music, {track});
    schema::write(store, schema::kGlobal, schema::Seconds, 1);
    schema::write(store, schema::kGlobal, schema::Restart, false);
    store.setFileName(dir.filePath("show.vlx"));
    store.saveToFile();

    const QString image = dir.filePath("disc.iso");
    const ProgramRun staged = runProgram(binDir() + "/velmix-cli",
                                         {"stage-disc", store.fileName(), "--image", image}, env);
    ASSERT_EQ(staged.status, 0) << staged.err.constData();
    EXPECT_EQ(staged.err, "velmix-cli stage-disc: warning: Left out \"" + key +
                              "\": its content is not a picture Velmix! shows\n");

    // Every file at the root, the programs runnable (Rock Ridge keeps their modes).
    const ProgramRun listing = xorriso({"-indev", image, "-find", "/", "-exec", "lsdl"});
    ASSERT_EQ(listing.status, 0) << listing.err.constData();
    QMap<QString, QString> modes;
    static const QRegularExpression line(QStringLiteral("^(\\S+)\\s.*'/([^/']+)'$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromUtf8(listing.out)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        modes[match.captured(2)] = match.captured(1);
    }
    EXPECT_EQ(modes.keys(), (QStringList{"Autorun.inf", "autorun.sh", "blue.png", "red picture.png",
                                         "slideshow", "slideshow.exe", "tune.mp3"}))
        << listing.out.constData();
    EXPECT_EQ(modes.value("slideshow"), "-rwxr-xr-x");
    EXPECT_EQ(modes.value("slideshow.exe"), "-rwxr-xr-x");
    EXPECT_EQ(modes.value("autorun.sh"), "-rwxr-xr-x");
    EXPECT_EQ(modes.value("Autorun.inf"), "-rw-r--r--");

    // Out of the image, away from the pictures' first places.
    QDir(dir.filePath("media")).removeRecursively();
    const QString root = extracted.filePath("disc");
    const ProgramRun extract = xorriso({"-osirrox", "on", "-indev", image, "-extract", "/", root});
    ASSERT_EQ(extract.status, 0) << extract.err.constData();
    EXPECT_EQ(readBytes(root + "/Autorun.inf"), QByteArray("[autorun]\r\nopen=slideshow.exe\r\n"));
    EXPECT_TRUE(readBytes(root + "/slideshow.exe").startsWith("MZ")); // the Windows program

    // The Linux program beside the Windows one carries the show without its pictures and music...
    QProcessEnvironment reportEnv = env;
    reportEnv.insert("VELMIX_SHOW_REPORT", "1");
    const ProgramRun report = runProgram(root + "/slideshow", {}, reportEnv);
    EXPECT_EQ(report.status, 0) << report.err.constData();
    EXPECT_EQ(report.out.toStdString(),
              ("title: On a disc\nslides: 3\nslide " + slides[0] + ": not stored\nslide " +
               slides[1] + ": not stored\nslide " + key + ": not stored\nmusic: 1\nmusic " + track +
               ": not stored\n")
                  .toStdString());

    // ...and plays to its end with the pictures it finds beside itself, started by the script.
    QProcessEnvironment playEnv = env;
    playEnv.insert("VELMIX_PLAY_REPORT", "1");
    const ProgramRun played = runProgram(root + "/autorun.sh", {}, playEnv);
    EXPECT_EQ(played.status, 0) << played.err.constData();
    // The slide whose file was left out plays without a picture.
    const QByteArray shown = "shown " + slides[0] + ": picture 64x48, middle #ff0000\nshown " +
                             slides[1] + ": picture 64x48, middle #0000ff\nshown " + key +
                             ": no picture (";
    EXPECT_TRUE(played.out.startsWith(shown)) << played.out.constData();
    EXPECT_EQ(played.out.count('\n'), 3) << played.out.constData();
}

} // namespace
