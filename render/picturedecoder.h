#pragma once
// The one picture decoder of the program. Every picture the editor, the player, the standalone
// show and the command line read goes through here.
//
//  - Files: the decoder is chosen by the extension (".jpg", ".jpeg", ".jpe", ".png", ".gif",
//    ".bmp", ".tif", ".tiff", ".ico", ".cur", ".wbmp", ".tga", ".pcx", ".dcx", ".wmf", ".emf",
//    ".heic", ".heif", ".hif", ".avif", ".jxl", ".webp"), or by the content when it carries a
//    clear signature.
//  - Bytes (standalone shows): the format is recognised from the content.
//  - Photos come out upright; `size()` is the upright size. JPEG and WebP follow their EXIF
//    orientation; HEIF and AVIF follow their container's rotation and mirroring (an EXIF
//    orientation inside them only repeats it and is ignored); JPEG XL its codestream's.
//  - Pictures over kMaxPicturePixels are refused before anything large is allocated.
//  - Every failure throws velmix::Error with one clear line naming the picture; nothing crashes.
// All functions are safe to call from worker threads.
#include <memory>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace velmix::render {

// Largest picture decoded, in pixels (128 megapixels = 512 MB as 32-bit pixels).
inline constexpr qint64 kMaxPicturePixels = 128LL * 1000 * 1000;

// The picture formats the decoder tells apart.
enum class PictureFormat {
    Unknown,
    Jpeg,
    Png,
    Gif,
    Bmp,
    Tiff,
    Ico,
    Cur,
    Wbmp,
    Tga,
    Pcx,
    Dcx,
    Wmf,
    Emf,
    Heif,
    Avif,
    Jxl,
    Webp
};

// By lower-cased extension of the file name (dot included); Unknown for anything else.
PictureFormat formatFromFileName(const QString& fileName);
// By the leading bytes (and, for TGA, the header's plausibility); Unknown when not recognised.
// The one place that knows the formats' signatures: whatever asks "is this a picture" asks it.
// The first 64 bytes are enough for every format.
PictureFormat formatFromContent(const QByteArray& bytes);
const char* formatName(PictureFormat format); // "JPEG", "PNG", ...

// The extensions of the folder import, lower case, dot included: the 13 of old and the phones'
// ".heic", ".heif", ".hif", ".avif", ".jxl", ".webp".
const QStringList& importExtensions();
// Every extension the decoder reads (the import ones plus ".jpeg", ".jpe", ".tif").
const QStringList& pictureExtensions();

// A picture opened for decoding: the size is known first, then the pixels are read at the size
// the caller needs. Reading at a smaller size lets formats that can (JPEG) decode at a fraction
// of the work.
class PictureReader {
public:
    // Throw velmix::Error when the file cannot be read or the format is not recognised.
    static PictureReader fromFile(const QString& path);
    static PictureReader fromBytes(const QByteArray& bytes,
                                   const QString& nameForErrors = QString());

    PictureReader(PictureReader&&) noexcept;
    PictureReader& operator=(PictureReader&&) noexcept;
    ~PictureReader();

    PictureFormat format() const;
    // The upright size of the picture; throws velmix::Error when the header is unreadable or
    // the picture is too large.
    QSize size();
    // Decodes the picture. With a valid `scaledTo` the result has that size (upright
    // orientation); otherwise the picture's own size. Throws velmix::Error.
    QImage read(QSize scaledTo = QSize());

private:
    struct Impl;
    explicit PictureReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// Whole-picture conveniences; throw velmix::Error.
QImage decodePictureFile(const QString& path);
QImage decodePictureBytes(const QByteArray& bytes, const QString& nameForErrors = QString());

// The size of a `picture` scaled to fit `box` keeping its aspect ratio (never enlarged, never
// below 1x1). A 4000x3000 photo in a 100x100 box gives 100x75.
QSize fitInto(QSize picture, QSize box);

// Prepares the decoder libraries (GraphicsMagick with the program's font map). Runs by itself on
// first use; a program that calls GraphicsMagick directly calls it first.
void initialisePictureDecoders();

// The standard thumbnail box of the slide strip.
inline constexpr int kThumbnailSize = 100;

// A thumbnail of the picture fitted into `box`. Previews embedded in the file are not used,
// except a HEIF's thumbnail picture when it is at least the size asked for.
// Throws velmix::Error.
QImage makeThumbnail(const QString& path, QSize box = QSize(kThumbnailSize, kThumbnailSize));

} // namespace velmix::render
