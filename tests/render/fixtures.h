#pragma once
// Small pictures of every format the decoder reads, made at test time so the fixtures show
// exactly what they hold: a 16 x 8 picture, red on the left half, blue on the right half
// (metafiles: a blue rectangle on red).
#include "render/picturedecoder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

namespace velmix::test {

inline const QColor kLeft(255, 0, 0);
inline const QColor kRight(0, 0, 255);
inline constexpr int kFixtureW = 16, kFixtureH = 8;

QImage twoHalves(int w = kFixtureW, int h = kFixtureH);

struct Fixture {
    render::PictureFormat format;
    QString fileName; // "fixture.tga"
    QByteArray bytes;
    QColor left = kLeft;   // colour expected in the middle of the left half
    QColor right = kRight; // ... and of the right half
};

// One fixture per import format, plus ".jpeg", ".jpe" and ".tif" spellings.
std::vector<Fixture> makeFixtures();

// Metafiles written record by record: a `w` x `h` picture, a red background, a blue rectangle over
// the right half, and with `text` a line of text drawn in Arial.
QByteArray makeWmf(int w, int h, const QByteArray& text = QByteArray());
QByteArray makeEmf(int w, int h);

// Pictures stored with few bits per pixel, as diagrams, logos and scans often are: palette and
// grey PNGs of 1, 2, 4 and 8 bits, GIFs of 2 and 16 colours, BMPs of 1, 4 and 8 bits. Each is a
// 61 x 43 picture (an odd width, so rows end inside a byte) of vertical bands of its colours with
// a disc of other colours in the middle.
struct PixelFormatFixture {
    const char* what; // "1-bit palette PNG"
    QString fileName;
    QByteArray bytes;
    QImage reference; // the stored pixels, RGB32
};
std::vector<PixelFormatFixture> makePixelFormatFixtures();

// The PNG chunk checksum.
uint32_t pngCrc32(const QByteArray& data);

// A JPEG of `image` with an EXIF orientation tag (1 to 8).
QByteArray jpegWithOrientation(const QImage& image, int orientation);

// A HEIF (or, with `avif`, an AVIF) of `picture`, as phones write them: the container's
// rotation (an EXIF orientation value, 1 for none: the stored pixels stay as given), an EXIF
// block with its own orientation tag (0 for none), an embedded thumbnail of `thumbnail`
// fitted into `thumbnailBox` (none when null).
struct HeifOptions {
    bool avif = false;
    int containerOrientation = 1;
    int exifOrientation = 0;
    QImage thumbnail;
    int thumbnailBox = 0;

    HeifOptions& asAvif() { return avif = true, *this; }
    HeifOptions& turned(int orientation) { return containerOrientation = orientation, *this; }
    HeifOptions& withExif(int orientation) { return exifOrientation = orientation, *this; }
    HeifOptions& withThumbnail(const QImage& image, int box) {
        thumbnail = image;
        thumbnailBox = box;
        return *this;
    }
};
QByteArray heifBytes(const QImage& picture, const HeifOptions& options = {});
// `picture` in GraphicsMagick's "WEBP" or "JXL" coder.
QByteArray magickPhotoBytes(const QImage& picture, const char* format);
// A WebP of `picture` carrying an EXIF chunk with orientation `orientation`.
QByteArray webpWithOrientation(const QImage& picture, int orientation);

// Writes `bytes` to `dir`/`name`, returns the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);

} // namespace velmix::test
