// Pictures from phones: HEIF (HEIC), AVIF, JPEG XL and WebP are recognised by their content,
// come out upright by the rule of their format, and fail cleanly when damaged.
#include "fixtures.h"
#include "render/picturedecoder.h"
#include "store/errors.h"
#include "testutils.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace velmix;
using namespace velmix::render;

namespace {

// The largest difference over the three channels, so a tolerance of 60 bounds each channel; (200,
// 10, 10) against (255, 0, 0) gives 55.
int distance(QColor a, QColor b) {
    return qMax(qAbs(a.red() - b.red()),
                qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

// Big-endian, the byte order of ISO base media box sizes and of the 'ispe' dimensions.
QByteArray be32(uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// Builds an 'ftyp' box (type, major brand, minor version 0, compatible brands) with its size in
// front, then an empty 8-byte 'mdat' box; for "heic" with four brands the ftyp box is 4 + 4 + 4 +
// 4 + 16 = 32 bytes.
QByteArray ftyp(const char* major, std::initializer_list<const char*> compatible) {
    QByteArray box = QByteArray("ftyp") + major + be32(0);
    for (const char* brand : compatible)
        box += brand;
    return be32(uint32_t(box.size() + 4)) + box + "\0\0\0\x08mdat";
}

QByteArray fixtureFile(const char* name) {
    QFile file(QStringLiteral(VELMIX_TEST_DATA_DIR "/fixtures/pictures/") + name);
    // EXPECT rather than ASSERT: a missing fixture is reported, and the case goes on with empty
    // bytes, which then fail their own checks.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(PhonePictures, RecognisedByContent) {
    const struct {
        const char* what;
        QByteArray bytes;
        PictureFormat expected;
    } cases[] = {
        {"iPhone HEIC", ftyp("heic", {"mif1", "MiHE", "miaf", "heic"}), PictureFormat::Heif},
        {"HEIF image sequence", ftyp("msf1", {"msf1", "hevc"}), PictureFormat::Heif},
        {"generic HEIF brand", ftyp("mif1", {"mif1"}), PictureFormat::Heif},
        {"HEIC with extensions", ftyp("heix", {}), PictureFormat::Heif},
        {"AVIF", ftyp("avif", {"mif1", "miaf"}), PictureFormat::Avif},
        {"AVIF sequence", ftyp("avis", {"msf1"}), PictureFormat::Avif},
        {"AVIF under the generic brand", ftyp("mif1", {"mif1", "avif"}), PictureFormat::Avif},
        {"MP4 video", ftyp("isom", {"isom", "iso2", "mp41"}), PictureFormat::Unknown},
        {"QuickTime video", ftyp("qt  ", {"qt  "}), PictureFormat::Unknown},
        {"JPEG XL codestream", QByteArray("\xFF\x0A\xFA\x7F", 4), PictureFormat::Jxl},
        {"JPEG XL container", QByteArray("\0\0\0\x0CJXL \r\n\x87\n\0\0\0\x14", 16),
         PictureFormat::Jxl},
        {"WebP", QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16), PictureFormat::Webp},
        {"WAV", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), PictureFormat::Unknown},
    };
    // Each case holds only a file header, so recognition rests on the first bytes; a generic
    // "mif1" file counts as AVIF when "avif" is among its compatible brands, and video brands give
    // Unknown.
    for (const auto& c : cases)
        EXPECT_EQ(formatFromContent(c.bytes), c.expected) << c.what;
    // File names are matched without regard to case.
    for (const char* name : {"a.heic", "A.HEIC", "b.Heif", "c.hif", "d.AVIF", "e.jxl", "f.WebP"})
        EXPECT_NE(formatFromFileName(name), PictureFormat::Unknown) << name;
}

// HEIF and AVIF turn by their container only: an EXIF orientation inside them repeats what the
// container says (phones write both) or says nothing the decoder may apply. WebP follows EXIF.
TEST(PhonePictures, UprightByTheRuleOfTheirFormat) {
    const QImage halves = test::twoHalves(32, 16);
    const QSize wide(32, 16), tall(16, 32);
    struct Case {
        const char* what;
        QString fileName;
        QByteArray bytes;
        QSize upright;
    };
    const Case cases[] = {
        {"HEIC turned 90 degrees by irot, EXIF saying the same", "irot.heic",
         test::heifBytes(halves, test::HeifOptions().turned(6).withExif(6)), tall},
        {"HEIC with EXIF orientation 6 and no irot", "exif-only.heic",
         test::heifBytes(halves, test::HeifOptions().withExif(6)), wide},
        {"AVIF turned 90 degrees by irot", "irot.avif",
         test::heifBytes(halves, test::HeifOptions().asAvif().turned(6)), tall},
        {"WebP with EXIF orientation 6", "exif.webp", test::webpWithOrientation(halves, 6), tall},
        {"WebP with EXIF orientation 1", "upright.webp", test::webpWithOrientation(halves, 1),
         wide},
        {"JPEG with EXIF orientation 6", "exif.jpg", test::jpegWithOrientation(halves, 6), tall},
        // cjxl of a JPEG tagged with orientation 6: the codestream carries it.
        {"JPEG XL with orientation 6", "orient6.jxl", fixtureFile("phone-orient6.jxl"),
         QSize(32, 64)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = test::writeFile(dir.path(), c.fileName, c.bytes);
        // Each file is read twice, at its natural size (an invalid QSize) and scaled to half its
        // upright size, so the orientation must hold for scaled decoding too.
        for (const QSize scaledTo : {QSize(), c.upright / 2}) {
            PictureReader reader = PictureReader::fromFile(path);
            // The reader reports the upright size before decoding, already swapped for a 90-degree
            // turn.
            EXPECT_EQ(reader.size(), c.upright);
            const QImage image = reader.read(scaledTo);
            // ASSERT, because the pixel samples below are only meaningful at the expected size.
            ASSERT_EQ(image.size(), scaledTo.isValid() ? scaledTo : c.upright);
            // The stored left half (red) ends on top when turned 90 degrees clockwise.
            const int w = image.width(), h = image.height();
            const bool turned = c.upright.height() > c.upright.width();
            // Samples a quarter in from each end along the axis the halves lie on: in a tall 16 x
            // 32 image red is read at (8, 8) and the right half's colour at (8, 24).
            const QPoint red = turned ? QPoint(w / 2, h / 4) : QPoint(w / 4, h / 2);
            const QPoint blue = turned ? QPoint(w / 2, h * 3 / 4) : QPoint(w * 3 / 4, h / 2);
            EXPECT_LE(distance(image.pixelColor(red), test::kLeft), 60);
            EXPECT_LE(distance(image.pixelColor(blue), test::kRight), 60);
        }
        // Decoding from memory, with no file name, must give the same upright size.
        EXPECT_EQ(decodePictureBytes(c.bytes).size(), c.upright);
    }
}

// A phone's HEIC carries a small thumbnail: the strip's small pictures come from it, anything
// larger than it from the full picture.
TEST(PhonePictures, EmbeddedHeifThumbnailServesSmallSizes) {
    // A plain green thumbnail differs from the two-coloured full picture, so a pixel's colour
    // shows which source served each request.
    QImage green(512, 256, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    const QByteArray heic =
        test::heifBytes(test::twoHalves(512, 256), test::HeifOptions().withThumbnail(green, 160));
    QTemporaryDir dir;
    const QString path = test::writeFile(dir.path(), "phone.heic", heic);
    const QImage thumb = makeThumbnail(path);
    // With no size asked for, the result is 100 x 50, within the 160 x 80 thumbnail, and the green
    // check below proves the thumbnail served it.
    ASSERT_EQ(thumb.size(), QSize(100, 50));
    EXPECT_LE(distance(thumb.pixelColor(25, 25), QColor(0, 255, 0)), 40);
    // Larger than the embedded 160 x 80: the full picture.
    const QImage large = makeThumbnail(path, QSize(200, 200));
    ASSERT_EQ(large.size(), QSize(200, 100));
    EXPECT_LE(distance(large.pixelColor(50, 50), test::kLeft), 40);
    // The full decode ignores the thumbnail and keeps the picture's own size.
    EXPECT_EQ(decodePictureFile(path).size(), QSize(512, 256));
}

TEST(PhonePictures, DamagedFilesGiveAReason) {
    const QImage picture = test::twoHalves(64, 32);
    QByteArray hugeHeic = test::heifBytes(picture);
    // Every 'ispe' property claims 20000 x 20000: refused before any pixel is decoded.
    for (qsizetype at = hugeHeic.indexOf("ispe"); at > 0; at = hugeHeic.indexOf("ispe", at + 4))
        hugeHeic.replace(at + 8, 8, be32(20000) + be32(20000));
    // Guards against a fixture with no 'ispe' at all, which would leave the huge case an undamaged
    // file.
    ASSERT_GT(hugeHeic.indexOf(be32(20000) + be32(20000)), 0);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"HEIC cut in half", test::heifBytes(picture).left(300)},
        {"AVIF cut in half", test::heifBytes(picture, test::HeifOptions().asAvif()).left(300)},
        {"HEIC header only", test::heifBytes(picture).left(40)},
        {"HEIC claiming 20000 x 20000", hugeHeic},
        {"JPEG XL cut", test::magickPhotoBytes(picture, "JXL").left(20)},
        {"WebP cut", test::magickPhotoBytes(picture, "WEBP").left(40)},
        {"WebP of nothing but its header", QByteArray("RIFF\x04\0\0\0WEBP", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // "hostile" is the name the error message must carry.
            decodePictureBytes(c.bytes, "hostile");
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            const std::string message = e.what();
            // rfind from position 0 is a starts-with check.
            EXPECT_EQ(message.rfind("Cannot read \"hostile\": ", 0), 0u) << message;
            // More than three characters must follow the prefix, so an empty or token reason
            // fails.
            EXPECT_GT(message.size(), std::string("Cannot read \"hostile\": ").size() + 3);
            // Only the oversized case has its whole message fixed; the others need just the prefix
            // and some reason.
            if (c.bytes == hugeHeic) {
                EXPECT_EQ(
                    message,
                    "Cannot read \"hostile\": the picture is too large (20000 x 20000 pixels)");
            }
        }
    }
}
