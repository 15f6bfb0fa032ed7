#include "fixtures.h"
#include "render/picturedecoder.h"
#include "render/slide.h"
#include "render/thumbnailer.h"
#include "store/errors.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velmix;
using namespace velmix::render;

namespace {

QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

} // namespace

TEST(LoadSlidePicture, PreviewAndStandaloneSources) {
    QTemporaryDir dir;
    const QByteArray jpeg = jpegOf(test::twoHalves(800, 400));
    const QString path = test::writeFile(dir.path(), "photo.jpg", jpeg);
    const QByteArray section = path.toUtf8();
    TdmSlides store;
    PictureBox box;
    box.bounds = {0, 0, 200, 200};

    // Preview: the file itself, decoded at the size it is drawn (200 x 100), own size kept.
    SlidePicture p = LoadSlidePicture(store, section, box);
    EXPECT_EQ(p.size, QSize(800, 400));
    EXPECT_EQ(p.image.size(), QSize(200, 100));
    // A box that shows the picture at its own size gets every pixel.
    PictureBox own = box;
    own.stretch = own.proportional = false;
    EXPECT_EQ(LoadSlidePicture(store, section, own).image.size(), QSize(800, 400));

    // Standalone: the stored bytes win over the file; the format comes from the bytes.
    QTemporaryDir program;
    const QByteArray png = test::makeFixtures()[3].bytes;
    schema::write(store, section, schema::ImageData, png);
    p = LoadSlidePicture(store, section, own, program.path());
    EXPECT_EQ(p.size, QSize(test::kFixtureW, test::kFixtureH));

    // Standalone without stored bytes: the file of that name beside the program.
    store.DeleteKey(section, schema::ImageData.id);
    const QByteArray windowsPath = "D:\\Show\\photo.jpg";
    EXPECT_THROW(LoadSlidePicture(store, windowsPath, own, program.path()), Error);
    test::writeFile(program.path(), "photo.jpg", jpeg);
    EXPECT_EQ(LoadSlidePicture(store, windowsPath, own, program.path()).size, QSize(800, 400));
    try {
        LoadSlidePicture(store, "D:\\Show\\gone.jpg", own, program.path());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Image data not found");
    }
    // Stored bytes that are no picture: an error, not a crash.
    schema::write(store, windowsPath, schema::ImageData, QByteArray("garbage bytes"));
    EXPECT_THROW(LoadSlidePicture(store, windowsPath, own, program.path()), Error);
}

TEST(Thumbnailer, FolderOnTwoThreads) {
    QTemporaryDir dir;
    QStringList files;
    for (const test::Fixture& f : test::makeFixtures())
        files << test::writeFile(dir.path(), f.fileName, f.bytes);
    files << test::writeFile(dir.path(), "broken.png", "not a png");
    files << test::writeFile(dir.path(), "large.jpg", jpegOf(test::twoHalves(640, 480)));

    Thumbnailer thumbnailer(2);
    QSignalSpy ready(&thumbnailer, &Thumbnailer::thumbnailReady);
    QSignalSpy failed(&thumbnailer, &Thumbnailer::thumbnailFailed);
    QSignalSpy finished(&thumbnailer, &Thumbnailer::finished);
    thumbnailer.add(files);
    ASSERT_TRUE(test::waitForSignal(finished, 20000));
    EXPECT_EQ(ready.count(), files.size() - 1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toInt(), files.size() - 2);
    EXPECT_TRUE(failed[0][2].toString().contains("broken.png"));
    for (const QList<QVariant>& args : ready) {
        const QImage thumb = args[2].value<QImage>();
        EXPECT_LE(thumb.width(), 100);
        EXPECT_LE(thumb.height(), 100);
        if (args[1].toString().endsWith("large.jpg")) {
            EXPECT_EQ(thumb.size(), QSize(100, 75));
        }
    }
}

TEST(Thumbnailer, CancelledWorkStillFinishes) {
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir.path(), "one.jpg", jpegOf(test::twoHalves(1600, 1200)));
    Thumbnailer thumbnailer(1);
    QSignalSpy ready(&thumbnailer, &Thumbnailer::thumbnailReady);
    QSignalSpy finished(&thumbnailer, &Thumbnailer::finished);
    thumbnailer.add(QStringList(50, path));
    thumbnailer.cancel();
    ASSERT_TRUE(test::waitForSignal(finished, 20000));
    EXPECT_LT(ready.count(), 50);
    EXPECT_EQ(thumbnailer.pending(), 0);
    // A batch after the cancel runs in full.
    const int before = int(ready.count());
    thumbnailer.add({path, path});
    ASSERT_TRUE(test::waitForSignal(finished, 20000, 2));
    EXPECT_EQ(ready.count(), before + 2);
    EXPECT_EQ(thumbnailer.pending(), 0);
}
