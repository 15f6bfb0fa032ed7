/*
 * Tests the render library's picture decoder and font map against generated fixtures and
 * hand-built hostile bytes. Small helpers compare colours within a per-channel tolerance, pick a
 * fixture by format, and build PNG and JPEG headers that claim huge sizes. The tests check format
 * detection by name and by content, and decoding from files and from bytes. They also cover
 * scaling and thumbnails, EXIF orientation, bounded metafile sizes, rewriting of font-map paths,
 * and the exact error text for damaged or unreadable input.
 */
#include "fixtures.h"
#include "render/fontmap.h"
#include "render/picturedecoder.h"
#include "store/errors.h"
#include "testutils.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace velmix;
using namespace velmix::render;
using velmix::test::Fixture;

namespace {

// Largest difference over the three channels, not a sum: (255, 0, 0) against (230, 20, 0) gives
// 25.
int distance(QColor a, QColor b) {
    return qMax(qAbs(a.red() - b.red()),
                qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// The picture shows the fixture's two halves, whatever size it came out at.
void expectHalves(const QImage& image, const Fixture& f) {
    // Samples one point in each half at mid-height, a quarter and three quarters across, so any
    // output size works as long as it is about 2:1.
    ASSERT_FALSE(image.isNull()) << f.fileName.toStdString();
    // Metafiles may lose a pixel to inclusive bounds.
    EXPECT_NEAR(image.width(), image.height() * 2, 2) << f.fileName.toStdString();
    const int y = image.height() / 2;
    EXPECT_LE(distance(image.pixelColor(image.width() / 4, y), f.left), 40)
        << f.fileName.toStdString();
    EXPECT_LE(distance(image.pixelColor(image.width() * 3 / 4, y), f.right), 40)
        << f.fileName.toStdString();
}

} // namespace

namespace {

// Rebuilds every fixture on each call and returns the bytes of the first with the format, or an
// empty array if none has it.
QByteArray fixtureBytes(PictureFormat format) {
    for (const Fixture& f : test::makeFixtures())
        if (f.format == format)
            return f.bytes;
    return QByteArray();
}

// Big-endian, the order PNG lengths and checksums use: 13 gives the bytes 0, 0, 0, 13.
QByteArray be32(uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A PNG whose header claims a huge picture, with a valid checksum so readers believe it.
QByteArray pngClaiming(uint32_t w, uint32_t h) {
    // The IHDR body is 13 bytes, width and height of 4 each plus five one-byte fields, which is
    // the length written below.
    QByteArray ihdr = "IHDR" + be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    // No further chunk follows, so the file ends after its header chunk and holds no pixel data.
    png += be32(13) + ihdr + be32(test::pngCrc32(ihdr));
    return png;
}

// A JPEG whose frame header claims `w` x `h`.
QByteArray jpegClaiming(int w, int h) {
    QByteArray j("\xFF\xD8", 2);
    j += QByteArray("\xFF\xC0\x00\x11\x08", 5);
    // Height goes before width, each as two big-endian bytes; only the final two bytes follow the
    // frame header, so there is no scan data.
    j += char(h >> 8);
    j += char(h & 0xFF);
    j += char(w >> 8);
    j += char(w & 0xFF);
    j += QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    j += QByteArray("\xFF\xD9", 2);
    return j;
}

} // namespace

// Each fixture is checked four ways: format by name, format by content, decode from a file and
// decode from bytes.
TEST(PictureDecoder, EveryFormatDecodesFromFileAndFromBytes) {
    QTemporaryDir dir;
    for (const Fixture& f : test::makeFixtures()) {
        SCOPED_TRACE(f.fileName.toStdString());
        const QString path = test::writeFile(dir.path(), f.fileName, f.bytes);
        EXPECT_EQ(formatFromFileName(path), f.format);
        EXPECT_EQ(formatFromContent(f.bytes), f.format);
        QImage fromFile;
        ASSERT_NO_THROW(fromFile = decodePictureFile(path));
        expectHalves(fromFile, f);
        QImage fromBytes;
        ASSERT_NO_THROW(fromBytes = decodePictureBytes(f.bytes, f.fileName));
        expectHalves(fromBytes, f);
        // Metafile fixtures are made at four times the fixture size and drawn from vectors, so
        // only their halves and aspect are checked for them.
        if (f.format != PictureFormat::Wmf && f.format != PictureFormat::Emf) {
            EXPECT_EQ(fromFile.size(), QSize(test::kFixtureW, test::kFixtureH));
        }
    }
}

// Pictures of few bits per pixel come out in their own colours at every size: scaling works on
// colours, never on packed pixels or palette indices.
TEST(PictureDecoder, LowBitDepthsAtEverySize) {
    QTemporaryDir dir;
    for (const test::PixelFormatFixture& f : test::makePixelFormatFixtures()) {
        SCOPED_TRACE(f.what);
        if (f.fileName.endsWith(".gif")) {
            // The fixture is what it claims: a global colour table of at most 4 or of 16 entries.
            const int tableBits = (uint8_t(f.bytes[10]) & 7) + 1;
            EXPECT_LE(tableBits, f.fileName.startsWith("2-") ? 2 : 4);
        }
        const QString path = test::writeFile(dir.path(), f.fileName, f.bytes);
        const QSize own = f.reference.size();
        // QSize() asks for the native size; the other sizes shrink by uneven factors down to 7 x
        // 5, and 90 x 64 enlarges.
        for (const QSize size : {QSize(), own, QSize(40, 28), QSize(23, 16), QSize(30, 21),
                                 QSize(7, 5), QSize(90, 64)}) {
            SCOPED_TRACE(testing::Message()
                         << "read at " << size.width() << " x " << size.height());
            // Qt's own smooth scaling of the reference is the yardstick for every scaled read.
            const QImage expected = size.isValid() ? f.reference.scaled(size, Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation)
                                                   : f.reference;
            for (bool fromFile : {true, false}) {
                PictureReader reader = fromFile ? PictureReader::fromFile(path)
                                                : PictureReader::fromBytes(f.bytes, f.fileName);
                // The reader knows the native size before any read, whatever size is read
                // afterwards.
                EXPECT_EQ(reader.size(), own);
                const QImage image = reader.read(size);
                ASSERT_EQ(image.size(), expected.size()) << (fromFile ? "file" : "bytes");
                // At native size the colours must match exactly; a scaled read may differ from
                // Qt's scaling by at most 3 per channel on average.
                if (size == own || !size.isValid())
                    EXPECT_EQ(test::maxChannelDifference(image, expected), 0);
                else
                    EXPECT_LE(test::meanChannelDifference(image, expected), 3.0)
                        << (fromFile ? "file" : "bytes");
            }
        }
    }
}

TEST(PictureDecoder, ImportExtensionsAreTheThirteenAndThePhones) {
    // 19 is the 13 older extensions plus 6 for phone pictures; upper-casing each one shows the
    // lookup ignores case.
    EXPECT_EQ(importExtensions().size(), 19);
    for (const QString& ext : importExtensions())
        EXPECT_NE(formatFromFileName("a" + ext.toUpper()), PictureFormat::Unknown)
            << ext.toStdString();
    EXPECT_EQ(formatFromFileName("a.txt"), PictureFormat::Unknown);
    EXPECT_EQ(formatFromFileName("noextension"), PictureFormat::Unknown);
}

TEST(PictureDecoder, WmfWithTextDecodes) {
    // WMF text needs the font map shipped with the program; without it the decode fails.
    const QByteArray wmf = test::makeWmf(200, 60, "Velmix caption");
    QImage image;
    ASSERT_NO_THROW(image = decodePictureBytes(wmf, "text.wmf"));
    EXPECT_FALSE(image.isNull());
}

TEST(FontMap, RelativeFacePathsAreMadeAbsoluteFromTheMapsFolder) {
    const struct {
        const char* map;
        const char* folder;
        const char* expected;
    } cases[] = {
        {R"(<type name="Arial" glyphs="../../../fonts/LiberationSans-Regular.ttf" />)",
         "/home/u/.cache/velmix/runtime-1/share/velmix/magick",
         R"(<type name="Arial" glyphs="/home/u/.cache/velmix/runtime-1/fonts/LiberationSans-Regular.ttf" />)"},
        {R"(<a glyphs="x.ttf"/><b glyphs="/abs/y.ttf"/><c glyphs="sub/z.ttf"/>)", "/m",
         R"(<a glyphs="/m/x.ttf"/><b glyphs="/abs/y.ttf"/><c glyphs="/m/sub/z.ttf"/>)"},
        {R"(<a glyphs="/usr/share/fonts/a.ttf"/>)", "/m",
         R"(<a glyphs="/usr/share/fonts/a.ttf"/>)"},
        // A folder the attribute cannot hold as it stands: left for the host's fonts.
        {R"(<a glyphs="x.ttf"/>)", "/home/Tom & Jerry", R"(<a glyphs="x.ttf"/>)"},
        {R"(<a glyphs=""/>)", "/m", R"(<a glyphs=""/>)"},
    };
    // In the first case three ".." steps climb out of magick, velmix and share to runtime-1, so
    // the face lands in its fonts folder; absolute paths and an empty attribute pass through
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(render::resolveFontMapPaths(c.map, c.folder).toStdString(), c.expected) << c.map;
}

// WMF text from a font map that names its faces relative to its own folder, as the show
// program's runtime carries it, wherever the program's current folder is. Run in a fresh
// process: the font map is read once per process.
TEST(FontMap, WmfTextFindsTheFacesOfARelativeMap) {
    // The threadsafe style re-runs the test binary for the child, so the child starts without a
    // font map already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString folder = dir.filePath("share/velmix/magick");
    QDir().mkpath(folder);
    QDir().mkpath(dir.filePath("fonts"));
    // The installed map sits under ../share beside the folder of the test binary.
    QFile map(QCoreApplication::applicationDirPath() + "/../share/velmix/magick/type.mgk");
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    QString relative = QString::fromUtf8(map.readAll());
    // Group 1 is each face's folder with its trailing slash, group 2 its file name.
    static const QRegularExpression glyphs("glyphs=\"([^\"]*/)([^\"/]+)\"");
    for (auto it = glyphs.globalMatch(relative); it.hasNext();) {
        const auto match = it.next();
        // Each face is copied into the temporary fonts folder, so the rewritten relative paths
        // point at real files.
        QFile::copy(match.captured(1) + match.captured(2),
                    dir.filePath("fonts/" + match.captured(2)));
    }
    // From share/velmix/magick, three levels up is the temporary folder itself, so ../../../fonts
    // reaches the copies.
    relative.replace(glyphs, "glyphs=\"../../../fonts/\\2\"");
    ASSERT_TRUE(relative.contains("../../../fonts/LiberationSans-Regular.ttf"));
    QFile out(folder + "/type.mgk");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(relative.toUtf8());
    out.close();

    // Only the child sees the new variable and current folder. With the current folder at the
    // root, a face path resolved from it would miss the copied fonts.
    EXPECT_EXIT(
        {
            qputenv("MAGICK_CONFIGURE_PATH", QFile::encodeName(folder));
            QDir::setCurrent("/");
            const QImage image =
                decodePictureBytes(test::makeWmf(200, 60, "Velmix caption"), "text.wmf");
            std::exit(image.isNull() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PictureDecoder, MetafilesAreDrawnAtABoundedSize) {
    // A few hundred bytes may claim any size; a metafile is drawn at no more than 16 megapixels
    // (a 4:1 picture of at most 8192 x 2048), keeping its aspect ratio.
    const std::pair<const char*, QByteArray> cases[] = {
        {"WMF", test::makeWmf(32000, 8000)},
        {"EMF", test::makeEmf(64000, 16000)},
    };
    for (const auto& [what, bytes] : cases) {
        PictureReader reader = PictureReader::fromBytes(bytes);
        const QSize size = reader.size();
        // 32000 x 8000 is 256 megapixels. The bound 16 x 1024 x 1024 equals 8192 x 2048, and the
        // lower bound of half that checks the picture was not shrunk further than needed.
        EXPECT_LE(qint64(size.width()) * size.height(), 16LL * 1024 * 1024) << what;
        EXPECT_GT(qint64(size.width()) * size.height(), 8LL * 1024 * 1024) << what;
        EXPECT_NEAR(double(size.width()) / size.height(), 4.0, 0.05) << what;
        // For a 4:1 picture, fitting into the 100 x 100 box gives 100 wide and about 25 high.
        const QImage thumb = reader.read(fitInto(size, QSize(100, 100)));
        EXPECT_EQ(thumb.width(), 100) << what;
    }
}

TEST(PictureDecoder, ExifOrientationIsApplied) {
    // A 40 x 20 picture stored with "turn 90 degrees clockwise to view" comes out 20 x 40 with
    // the left half (red) at the top.
    const QByteArray jpeg = test::jpegWithOrientation(test::twoHalves(40, 20), 6);
    PictureReader reader = PictureReader::fromBytes(jpeg);
    EXPECT_EQ(reader.size(), QSize(20, 40));
    const QImage full = reader.read();
    ASSERT_EQ(full.size(), QSize(20, 40));
    // Rows 8 and 32 lie in the top and bottom halves of the 40-row result.
    EXPECT_LE(distance(full.pixelColor(10, 8), test::kLeft), 40);
    EXPECT_LE(distance(full.pixelColor(10, 32), test::kRight), 40);
    // Scaled reads are upright too.
    const QImage small = PictureReader::fromBytes(jpeg).read(QSize(10, 20));
    ASSERT_EQ(small.size(), QSize(10, 20));
    EXPECT_LE(distance(small.pixelColor(5, 4), test::kLeft), 60);
}

TEST(PictureDecoder, ScaledReadsAndThumbnails) {
    QTemporaryDir dir;
    const QImage big = test::twoHalves(400, 300);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        big.save(&b, "JPEG");
    }
    const QString path = test::writeFile(dir.path(), "big.jpg", jpeg);
    // 400 x 300 becomes 100 x 75, as fitInto gives for a 100 x 100 box, and x = 20 lies in the
    // left half.
    const QImage thumb = makeThumbnail(path);
    EXPECT_EQ(thumb.size(), QSize(100, 75));
    EXPECT_LE(distance(thumb.pixelColor(20, 37), test::kLeft), 40);
    // A picture smaller than the box is never enlarged.
    const QString small =
        test::writeFile(dir.path(), "small.png", fixtureBytes(PictureFormat::Png));
    EXPECT_EQ(makeThumbnail(small).size(), QSize(test::kFixtureW, test::kFixtureH));

    struct Case {
        QSize picture, box, expected;
    };
    // 10000 x 10 scales by 1/100 to a height of 0.1, which comes out as 1; 50 x 50 already fits
    // and is kept.
    const Case cases[] = {
        {{4000, 3000}, {100, 100}, {100, 75}},
        {{3000, 4000}, {100, 100}, {75, 100}},
        {{10000, 10}, {100, 100}, {100, 1}},
        {{50, 50}, {100, 100}, {50, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitInto(c.picture, c.box), c.expected);
}

TEST(PictureDecoder, AWrongExtensionIsReadByContent) {
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir.path(), "really-a-png.jpg", fixtureBytes(PictureFormat::Png));
    // The .jpg name is overruled by the PNG bytes, which decode at the fixture size.
    EXPECT_EQ(decodePictureFile(path).size(), QSize(test::kFixtureW, test::kFixtureH));
}

TEST(PictureDecoder, HostileBytesGiveAnError) {
    // A 54-byte BMP: 14-byte file header, 40-byte info header, pixel offset 54, width and height
    // each 0x0FFFFFFF from their little-endian bytes, one plane and 24 bits, with no pixels
    // behind.
    QByteArray bmpHuge("BM", 2);
    bmpHuge.resize(54, '\0');
    bmpHuge[10] = 54;
    bmpHuge[14] = 40;
    bmpHuge[18] = char(0xFF);
    bmpHuge[19] = char(0xFF);
    bmpHuge[20] = char(0xFF);
    bmpHuge[21] = 0x0F; // width
    bmpHuge[22] = char(0xFF);
    bmpHuge[23] = char(0xFF);
    bmpHuge[24] = char(0xFF);
    bmpHuge[25] = 0x0F; // height
    bmpHuge[26] = 1;
    bmpHuge[28] = 24;
    // An 18-byte TGA header with image type 2, both dimensions 65535 from bytes 12 to 15, 24 bits
    // per pixel and no pixel data.
    QByteArray tgaHuge(18, '\0');
    tgaHuge[2] = 2;
    tgaHuge[12] = char(0xFF);
    tgaHuge[13] = char(0xFF);
    tgaHuge[14] = char(0xFF);
    tgaHuge[15] = char(0xFF);
    tgaHuge[16] = 24;
    QByteArray emfBadRecord = test::makeEmf(32, 16);
    // Byte 112 is the low byte of the size of the record at 108, right after the 108-byte header.
    // It becomes 240, which would run to 348 in a 248-byte file.
    emfBadRecord[108 + 4] = char(0xF0); // first record after the header claims a huge size
    QByteArray emfNoEof = test::makeEmf(32, 16);
    // The last 20 bytes are the EOF record written by makeEmf.
    emfNoEof.chop(20);
    const QByteArray png = fixtureBytes(PictureFormat::Png);

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message; // after "Cannot read "hostile": "
    } cases[] = {
        {"empty", QByteArray(), "there are no picture data"},
        {"text", QByteArray("this is not a picture at all, just some words"),
         "the data are not a picture in a format Velmix! reads"},
        {"truncated PNG", png.left(png.size() / 2), "Unable to read image data"},
        {"PNG claiming 100000 x 100000", pngClaiming(100000, 100000), "Unable to read image data"},
        {"JPEG claiming 65000 x 65000", jpegClaiming(65000, 65000), "Unable to read image data"},
        {"BMP claiming 268 million squared", bmpHuge, "Unable to read image data"},
        {"TGA claiming 65535 x 65535 without pixels", tgaHuge,
         "the picture is too large (65535 x 65535 pixels)"},
        {"EMF record past the end", emfBadRecord, "damaged EMF record at offset 108"},
        {"EMF without end record", emfNoEof, "the EMF records end early"},
        {"WMF cut after its header", test::makeWmf(32, 16).left(30), "Failed to scan file"},
        {"PCX header only", fixtureBytes(PictureFormat::Pcx).left(128),
         "Insufficient image data in file"},
        {"DCX with a page offset past the end",
         QByteArray("\xB1\x68\xDE\x3A\xFF\xFF\xFF\x7F\0\0\0\0", 12), "Unexpected end-of-file"},
    };
    // Each case must throw Error with exactly the given name and the case's message; a decode that
    // returns counts as a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            decodePictureBytes(c.bytes, "hostile");
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "Cannot read \"hostile\": " + std::string(c.message));
        }
    }
}

TEST(PictureDecoder, FileErrorsNameTheFile) {
    QTemporaryDir dir;
    try {
        decodePictureFile(dir.path() + "/missing.jpg");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.jpg"), std::string::npos) << e.what();
    }
    const QString txt = test::writeFile(dir.path(), "notes.txt", "hello");
    EXPECT_THROW(decodePictureFile(txt), Error);

    // A project may name a pipe or a folder: reading one would wait for a writer forever or fail
    // obscurely. Each is refused at once by name.
    const QString pipe = dir.path() + "/pipe.jpg";
    // 0600 gives the owner read and write; the pipe has no writer, so opening it for reading would
    // block.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    for (const QString& path : {pipe, dir.path() + "/folder.png"}) {
        try {
            decodePictureFile(path);
            ADD_FAILURE() << "decoded " << path.toStdString();
        } catch (const Error& e) {
            // Both are refused with the same message before any read, so the test cannot hang on
            // the pipe.
            EXPECT_EQ(e.what(), "Cannot read \"" + path.toStdString() + "\": it is not a file");
        }
    }
}
