#include "fixtures.h"
#include "render/picturedecoder.h"
#include "render/slide.h"
#include "render/thumbnailer.h"
#include "store/errors.h"
#include "store/schema.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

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

TEST(SlidePictureLoading, PreviewAndStandaloneSources) {
    QTemporaryDir dir;
    const QByteArray jpeg = jpegOf(test::twoHalves(800, 400));
    const QString path = test::writeFile(dir.path(), "photo.jpg", jpeg);
    const QByteArray section = path.toUtf8();
    ProjectStore store;
    PictureBox box;
    box.bounds = {0, 0, 200, 200};

    // Preview: the file itself, decoded at the size it is drawn (200 x 100), own size kept.
    SlidePicture p = loadSlidePicture(store, section, box);
    EXPECT_EQ(p.size, QSize(800, 400));
    EXPECT_EQ(p.image.size(), QSize(200, 100));
    // A box that shows the picture at its own size gets every pixel.
    PictureBox own = box;
    own.stretch = own.proportional = false;
    EXPECT_EQ(loadSlidePicture(store, section, own).image.size(), QSize(800, 400));

    // Standalone: the stored bytes win over the file; the format comes from the bytes.
    QTemporaryDir program;
    const QByteArray png = test::makeFixtures()[3].bytes;
    schema::write(store, section, schema::ImageData, png);
    p = loadSlidePicture(store, section, own, program.path());
    EXPECT_EQ(p.size, QSize(test::kFixtureW, test::kFixtureH));

    // Standalone without stored bytes: the file of that name beside the program.
    store.deleteKey(section, schema::ImageData.id);
    const QByteArray windowsPath = "D:\\Show\\photo.jpg";
    EXPECT_THROW(loadSlidePicture(store, windowsPath, own, program.path()), Error);
    test::writeFile(program.path(), "photo.jpg", jpeg);
    EXPECT_EQ(loadSlidePicture(store, windowsPath, own, program.path()).size, QSize(800, 400));
    try {
        loadSlidePicture(store, "D:\\Show\\gone.jpg", own, program.path());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Image data not found");
    }
    // Paths written by the Windows program in its code page name the files by their characters.
    test::writeFile(dir.path(), QString::fromUtf16(u"Caf\u00e9.jpg"), jpeg);
    test::writeFile(program.path(), QString::fromUtf16(u"Caf\u00e9.jpg"), jpeg);
    const QByteArray latinPath = QFile::encodeName(dir.path()) + "/Caf\xe9.jpg";
    EXPECT_EQ(loadSlidePicture(store, latinPath, own).size, QSize(800, 400));
    EXPECT_EQ(loadSlidePicture(store, "D:\\Show\\Caf\xe9.jpg", own, program.path()).size,
              QSize(800, 400));
    // Stored bytes that are no picture: an error, not a crash.
    schema::write(store, windowsPath, schema::ImageData, QByteArray("garbage bytes"));
    EXPECT_THROW(loadSlidePicture(store, windowsPath, own, program.path()), Error);
}

// Collects what a Thumbnailer reports, the way the editor receives it: queued into this
// (the main) thread. A QSignalSpy would be written by two workers at once.
struct Reports {
    struct Ready {
        int index;
        QString path;
        QImage image;
    };
    QList<Ready> ready;
    QList<std::pair<int, QString>> failed;
    int finished = 0;
    QObject context;

    explicit Reports(Thumbnailer& t) {
        QObject::connect(&t, &Thumbnailer::thumbnailReady, &context,
                         [this](int i, const QString& p, const QImage& img) {
                             ready.append({i, p, img});
                         });
        QObject::connect(&t, &Thumbnailer::thumbnailFailed, &context,
                         [this](int i, const QString&, const QString& e) {
                             failed.append({i, e});
                         });
        QObject::connect(&t, &Thumbnailer::finished, &context, [this] { ++finished; });
    }
    bool waitFinished(int count = 1) {
        return test::waitFor([&] { return finished >= count; }, 20000);
    }
};

TEST(Thumbnailer, FolderOnTwoThreads) {
    QTemporaryDir dir;
    QStringList files;
    for (const test::Fixture& f : test::makeFixtures())
        files << test::writeFile(dir.path(), f.fileName, f.bytes);
    files << test::writeFile(dir.path(), "broken.png", "not a png");
    files << test::writeFile(dir.path(), "large.jpg", jpegOf(test::twoHalves(640, 480)));

    Thumbnailer thumbnailer(2);
    Reports reports(thumbnailer);
    thumbnailer.add(files);
    ASSERT_TRUE(reports.waitFinished());
    EXPECT_EQ(reports.ready.size(), files.size() - 1);
    ASSERT_EQ(reports.failed.size(), 1);
    EXPECT_EQ(reports.failed[0].first, files.size() - 2);
    EXPECT_TRUE(reports.failed[0].second.contains("broken.png"));
    for (const Reports::Ready& r : reports.ready) {
        EXPECT_EQ(files.at(r.index), r.path);
        EXPECT_LE(r.image.width(), 100);
        EXPECT_LE(r.image.height(), 100);
        if (r.path.endsWith("large.jpg")) {
            EXPECT_EQ(r.image.size(), QSize(100, 75));
        }
    }
}

TEST(Thumbnailer, CancelledWorkStillFinishes) {
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir.path(), "one.jpg", jpegOf(test::twoHalves(1600, 1200)));
    Thumbnailer thumbnailer(1);
    Reports reports(thumbnailer);
    thumbnailer.add(QStringList(50, path));
    thumbnailer.cancel();
    ASSERT_TRUE(reports.waitFinished());
    EXPECT_LT(reports.ready.size(), 50);
    EXPECT_EQ(thumbnailer.pending(), 0);
    // A batch after the cancel runs in full.
    const qsizetype before = reports.ready.size();
    thumbnailer.add({path, path});
    ASSERT_TRUE(reports.waitFinished(2));
    EXPECT_EQ(reports.ready.size(), before + 2);
    EXPECT_EQ(thumbnailer.pending(), 0);
}
