#include "render/picturedecoder.h"

#include "render/decoderbackends.h"
#include "store/errors.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <utility>

namespace velmix::render {

namespace {

// A metafile's own size is only nominal (a placeable header can claim anything); it is drawn
// no larger than this, keeping its aspect ratio.
constexpr qint64 kMaxMetafilePixels = 16LL * 1024 * 1024;

// `size` shrunk to at most kMaxMetafilePixels, and the factor it was shrunk by.
double metafileFactor(QSize size) {
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels > kMaxMetafilePixels ? std::sqrt(double(kMaxMetafilePixels) / double(pixels))
                                       : 1.0;
}

// Picture files are read whole; nothing the program shows comes near this size.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

struct FormatInfo {
    PictureFormat format;
    const char* name;     // for messages
    const char* qtFormat; // Qt image reader, or nullptr
    const char* magick;   // GraphicsMagick coder, or nullptr
};

constexpr FormatInfo kFormats[] = {
    {PictureFormat::Unknown, "unknown", nullptr, nullptr},
    {PictureFormat::Jpeg, "JPEG", "jpeg", nullptr},
    {PictureFormat::Png, "PNG", "png", nullptr},
    {PictureFormat::Gif, "GIF", "gif", nullptr},
    {PictureFormat::Bmp, "BMP", "bmp", nullptr},
    {PictureFormat::Tiff, "TIFF", "tiff", nullptr},
    {PictureFormat::Ico, "ICO", "ico", nullptr},
    {PictureFormat::Cur, "CUR", "cur", nullptr},
    {PictureFormat::Wbmp, "WBMP", "wbmp", nullptr},
    {PictureFormat::Tga, "TGA", nullptr, "TGA"},
    {PictureFormat::Pcx, "PCX", nullptr, "PCX"},
    {PictureFormat::Dcx, "DCX", nullptr, "DCX"},
    {PictureFormat::Wmf, "WMF", nullptr, "WMF"},
    {PictureFormat::Emf, "EMF", nullptr, nullptr},
    {PictureFormat::Heif, "HEIF", nullptr, nullptr},
    {PictureFormat::Avif, "AVIF", nullptr, nullptr},
    {PictureFormat::Jxl, "JPEG XL", nullptr, "JXL"},
    {PictureFormat::Webp, "WebP", nullptr, "WEBP"},
};

bool isHeif(PictureFormat f) {
    return f == PictureFormat::Heif || f == PictureFormat::Avif;
}

const FormatInfo& info(PictureFormat f) {
    return kFormats[static_cast<int>(f)];
}

bool startsWith(const QByteArray& b, const char* magic, int n, int offset = 0) {
    return b.size() >= offset + n && std::memcmp(b.constData() + offset, magic, size_t(n)) == 0;
}

uint8_t byteAt(const QByteArray& b, int i) {
    return i < b.size() ? uint8_t(b[i]) : 0;
}

// TGA carries no signature: accept a header whose fields all hold values the format allows.
bool plausibleTga(const QByteArray& b) {
    if (b.size() < 18)
        return false;
    if (b.size() >= 26 && std::memcmp(b.constData() + b.size() - 18, "TRUEVISION-XFILE.", 17) == 0)
        return true;
    const uint8_t colorMapType = byteAt(b, 1), imageType = byteAt(b, 2), depth = byteAt(b, 16);
    const int width = byteAt(b, 12) | byteAt(b, 13) << 8, height = byteAt(b, 14) | byteAt(b, 15)
                                                                                       << 8;
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colorMapType <= 1 && typeOk && depthOk && width > 0 && height > 0;
}

uint32_t be32(const QByteArray& b, int i) {
    return uint32_t(byteAt(b, i)) << 24 | uint32_t(byteAt(b, i + 1)) << 16 |
           uint32_t(byteAt(b, i + 2)) << 8 | uint32_t(byteAt(b, i + 3));
}

// ISO-BMFF pictures: a leading 'ftyp' box whose major or compatible brands name AVIF or HEIF
// (HEVC pictures and sequences, or the generic image brands). A video's brands name neither.
PictureFormat isoMediaFormat(const QByteArray& b) {
    if (!startsWith(b, "ftyp", 4, 4))
        return PictureFormat::Unknown;
    const auto oneOf = [](const QByteArray& brand, std::initializer_list<const char*> list) {
        for (const char* name : list)
            if (brand == name)
                return true;
        return false;
    };
    const auto avif = {"avif", "avis"};
    const auto hevc = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"};
    const auto generic = {"mif1", "msf1", "mif2"};
    const QByteArray major = b.mid(8, 4);
    if (oneOf(major, avif))
        return PictureFormat::Avif;
    if (oneOf(major, hevc))
        return PictureFormat::Heif;
    // Compatible brands follow the minor version, up to the end of the box (or of what was read).
    const qsizetype end = qMin<qsizetype>(be32(b, 0), b.size());
    bool hevcBrand = false, genericBrand = oneOf(major, generic);
    for (qsizetype at = 16; at + 4 <= end; at += 4) {
        const QByteArray brand = b.mid(at, 4);
        if (oneOf(brand, avif))
            return PictureFormat::Avif;
        hevcBrand = hevcBrand || oneOf(brand, hevc);
        genericBrand = genericBrand || oneOf(brand, generic);
    }
    return hevcBrand || genericBrand ? PictureFormat::Heif : PictureFormat::Unknown;
}

uint32_t le32(const QByteArray& b, int i) {
    return uint32_t(byteAt(b, i)) | uint32_t(byteAt(b, i + 1)) << 8 |
           uint32_t(byteAt(b, i + 2)) << 16 | uint32_t(byteAt(b, i + 3)) << 24;
}

// ICO and CUR: type 1 or 2, at least one entry, and a first entry whose data lies behind the
// directory (a TGA header can start with the same four bytes).
bool plausibleIconDirectory(const QByteArray& b) {
    if (b.size() < 22 || byteAt(b, 0) != 0 || byteAt(b, 1) != 0 || byteAt(b, 3) != 0 ||
        (byteAt(b, 2) != 1 && byteAt(b, 2) != 2))
        return false;
    const int count = byteAt(b, 4) | byteAt(b, 5) << 8;
    const uint32_t dataSize = le32(b, 14), dataOffset = le32(b, 18);
    return count >= 1 && byteAt(b, 9) == 0 && dataSize > 0 &&
           dataOffset >= uint32_t(6 + 16 * count);
}

// Whether Qt's reader for the format scales a picture stored in `stored` pixels right: by
// its colours. JPEG scales while it decodes, which is most of the gain; PNG averages
// true-colour pixels while it reads. Pictures of palette entries or of fewer than 8 bits per
// pixel are scaled by the reader in their own pixel format, which loses their colours (a 1-bit
// palette picture becomes black and white dots): those are read at their own size and scaled
// here once their pixels are colours.
bool readerScalesColours(PictureFormat format, QImage::Format stored) {
    if (format == PictureFormat::Jpeg)
        return true;
    return format == PictureFormat::Png && stored != QImage::Format_Invalid &&
           QImage::toPixelFormat(stored).colorModel() == QPixelFormat::RGB &&
           QImage::toPixelFormat(stored).bitsPerPixel() >= 24;
}

// Pixels the painter can blit without converting each time.
void toPaintablePixels(QImage& image) {
    if (image.hasAlphaChannel()) {
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
    } else if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
}

} // namespace

PictureFormat formatFromFileName(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    static const std::pair<const char*, PictureFormat> table[] = {
        {"jpg", PictureFormat::Jpeg},  {"jpeg", PictureFormat::Jpeg}, {"jpe", PictureFormat::Jpeg},
        {"png", PictureFormat::Png},   {"gif", PictureFormat::Gif},   {"bmp", PictureFormat::Bmp},
        {"tif", PictureFormat::Tiff},  {"tiff", PictureFormat::Tiff}, {"ico", PictureFormat::Ico},
        {"cur", PictureFormat::Cur},   {"wbmp", PictureFormat::Wbmp}, {"tga", PictureFormat::Tga},
        {"pcx", PictureFormat::Pcx},   {"dcx", PictureFormat::Dcx},   {"wmf", PictureFormat::Wmf},
        {"emf", PictureFormat::Emf},   {"heic", PictureFormat::Heif}, {"heif", PictureFormat::Heif},
        {"hif", PictureFormat::Heif},  {"avif", PictureFormat::Avif}, {"jxl", PictureFormat::Jxl},
        {"webp", PictureFormat::Webp},
    };
    for (const auto& [e, f] : table)
        if (ext == QLatin1String(e))
            return f;
    return PictureFormat::Unknown;
}

PictureFormat formatFromContent(const QByteArray& b) {
    if (startsWith(b, "\xFF\xD8\xFF", 3))
        return PictureFormat::Jpeg;
    if (startsWith(b, "\x89PNG\r\n\x1A\n", 8))
        return PictureFormat::Png;
    if (startsWith(b, "GIF87a", 6) || startsWith(b, "GIF89a", 6))
        return PictureFormat::Gif;
    if (startsWith(b, "BM", 2) && b.size() >= 26)
        return PictureFormat::Bmp;
    if (startsWith(b, "II*\0", 4) || startsWith(b, "MM\0*", 4))
        return PictureFormat::Tiff;
    if (plausibleIconDirectory(b))
        return byteAt(b, 2) == 1 ? PictureFormat::Ico : PictureFormat::Cur;
    if (startsWith(b, "\xB1\x68\xDE\x3A", 4))
        return PictureFormat::Dcx;
    if (startsWith(b, "\xD7\xCD\xC6\x9A", 4) || startsWith(b, "\1\0\x09\0", 4) ||
        startsWith(b, "\2\0\x09\0", 4))
        return PictureFormat::Wmf;
    if (startsWith(b, "\1\0\0\0", 4) && startsWith(b, " EMF", 4, 40))
        return PictureFormat::Emf;
    if (const PictureFormat iso = isoMediaFormat(b); iso != PictureFormat::Unknown)
        return iso;
    // JPEG XL: a bare codestream, or the container's signature box.
    if (startsWith(b, "\xFF\x0A", 2) || startsWith(b, "\0\0\0\x0CJXL \r\n\x87\n", 12))
        return PictureFormat::Jxl;
    if (startsWith(b, "RIFF", 4) && startsWith(b, "WEBP", 4, 8))
        return PictureFormat::Webp;
    // PCX: manufacturer 10, version 0 to 5, encoding 0 or 1, 1 to 8 bits per plane.
    if (b.size() >= 128 && byteAt(b, 0) == 0x0A && byteAt(b, 1) <= 5 && byteAt(b, 2) <= 1 &&
        byteAt(b, 3) >= 1 && byteAt(b, 3) <= 8)
        return PictureFormat::Pcx;
    if (plausibleTga(b))
        return PictureFormat::Tga;
    // WBMP: type 0, fixed header 0, then two multi-byte sizes; only a full check is worth it.
    if (b.size() >= 4 && byteAt(b, 0) == 0 && byteAt(b, 1) == 0) {
        QBuffer buffer;
        buffer.setData(b);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "wbmp");
        if (reader.canRead())
            return PictureFormat::Wbmp;
    }
    return PictureFormat::Unknown;
}

const char* formatName(PictureFormat format) {
    return info(format).name;
}

const QStringList& importExtensions() {
    static const QStringList list = {".jpg",  ".gif", ".png",  ".bmp", ".tiff", ".dcx", ".ico",
                                     ".pcx",  ".wmf", ".emf",  ".tga", ".wbmp", ".cur", ".heic",
                                     ".heif", ".hif", ".avif", ".jxl", ".webp"};
    return list;
}

const QStringList& pictureExtensions() {
    static const QStringList list = importExtensions() + QStringList{".jpeg", ".jpe", ".tif"};
    return list;
}

QSize fitInto(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty())
        return picture;
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    QSize s = picture.scaled(box, Qt::KeepAspectRatio);
    return s.expandedTo(QSize(1, 1));
}

// ---------------------------------------------------------------------------------------------

struct PictureReader::Impl {
    PictureFormat format = PictureFormat::Unknown;
    QString name;
    QByteArray bytes;                  // the whole picture (bytes source, or a non-Qt format)
    std::unique_ptr<QIODevice> device; // for Qt's readers
    std::unique_ptr<QImageReader> reader;
    QSize size;              // upright size once known
    QImage full;             // decoded already, by a reader that knew no size before
    double density = 0;      // WMF: dots per inch it is drawn at (0: the coder's own)
    bool rotated = false;    // EXIF orientation turns the picture by 90 or 270 degrees
    int exifOrientation = 1; // applied here, for the formats whose decoder does not (WebP, JPEG XL)

    void openQt() {
        reader = std::make_unique<QImageReader>(device.get(), info(format).qtFormat);
        reader->setAutoTransform(true);
        // Qt counts its allocation limit in megabytes of decoded image.
        reader->setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    }

    QString readerError() const {
        QString e = reader->errorString();
        return e.isEmpty() || e == QLatin1String("Unknown error")
                   ? QStringLiteral("not a valid %1 picture").arg(info(format).name)
                   : e;
    }
};

PictureReader::PictureReader(std::unique_ptr<Impl> impl) : d(std::move(impl)) {
}
PictureReader::PictureReader(PictureReader&&) noexcept = default;
PictureReader& PictureReader::operator=(PictureReader&&) noexcept = default;
PictureReader::~PictureReader() = default;

PictureReader PictureReader::fromFile(const QString& path) {
    auto d = std::make_unique<Impl>();
    d->name = path;
    d->format = formatFromFileName(path);
    if (d->format == PictureFormat::Unknown)
        backend::failToRead(path,
                            QStringLiteral("its file type is not a picture type Velmix! reads"));
    // Opening a pipe waits for a writer: only plain files are opened.
    const QFileInfo fileInfo(path);
    if (fileInfo.exists() && !fileInfo.isFile())
        backend::failToRead(path, QStringLiteral("it is not a file"));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        backend::failToRead(path, file->errorString());
    if (file->size() > kMaxFileBytes)
        backend::failToRead(path, QStringLiteral("the file is too large"));
    // A picture saved under the wrong extension is read by what its bytes say, when they say it
    // clearly; the extension decides otherwise.
    // Only signatures no other format can start with count: TGA, WBMP, PCX and a WMF without
    // its placeable header are recognised by plausibility alone.
    const QByteArray head = file->peek(64);
    const PictureFormat sniffed = formatFromContent(head);
    const bool strong =
        sniffed != PictureFormat::Unknown && sniffed != PictureFormat::Tga &&
        sniffed != PictureFormat::Wbmp && sniffed != PictureFormat::Pcx &&
        !(sniffed == PictureFormat::Wmf && !startsWith(head, "\xD7\xCD\xC6\x9A", 4));
    if (strong && sniffed != d->format)
        d->format = sniffed;
    if (info(d->format).qtFormat) {
        d->device = std::move(file);
        d->openQt();
    } else {
        d->bytes = file->readAll();
        if (d->bytes.size() != file->size())
            backend::failToRead(path, file->errorString());
    }
    return PictureReader(std::move(d));
}

PictureReader PictureReader::fromBytes(const QByteArray& bytes, const QString& nameForErrors) {
    auto d = std::make_unique<Impl>();
    d->name = nameForErrors;
    d->bytes = bytes;
    if (bytes.isEmpty())
        backend::failToRead(nameForErrors, QStringLiteral("there are no picture data"));
    d->format = formatFromContent(bytes);
    if (d->format == PictureFormat::Unknown)
        backend::failToRead(nameForErrors,
                            QStringLiteral("the data are not a picture in a format Velmix! reads"));
    if (info(d->format).qtFormat) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(d->bytes);
        buffer->open(QIODevice::ReadOnly);
        d->device = std::move(buffer);
        d->openQt();
    }
    return PictureReader(std::move(d));
}

PictureFormat PictureReader::format() const {
    return d->format;
}

QSize PictureReader::size() {
    if (d->size.isValid())
        return d->size;
    QSize stored;
    if (d->reader) {
        stored = d->reader->size();
        if (stored.isValid()) {
            d->rotated = d->reader->transformation() & QImageIOHandler::TransformationRotate90;
        } else {
            // Some readers only know the size after decoding; the allocation limit guards that.
            if (!d->reader->read(&d->full) || d->full.isNull())
                backend::failToRead(d->name, d->readerError());
            stored = d->full.size();
        }
    } else if (isHeif(d->format)) {
        stored = backend::heifSize(d->bytes, d->name);
    } else if (d->format == PictureFormat::Emf) {
        stored = backend::emfSize(d->bytes, d->name);
        const double f = metafileFactor(stored);
        if (f < 1)
            stored = QSize(qMax(1, int(stored.width() * f)), qMax(1, int(stored.height() * f)));
    } else {
        const char* magick = info(d->format).magick;
        // JPEG XL's codestream carries its orientation, which the coder reports but leaves
        // to us; WebP's is in its EXIF chunk.
        int orientation = 1;
        stored = backend::magickSize(d->bytes, magick, d->name, 0, &orientation);
        if (d->format == PictureFormat::Jxl)
            d->exifOrientation = orientation;
        else if (d->format == PictureFormat::Webp)
            d->exifOrientation = backend::webpExifOrientation(d->bytes);
        d->rotated = d->exifOrientation >= 5;
        const double f = d->format == PictureFormat::Wmf ? metafileFactor(stored) : 1.0;
        // Whole dots per inch only, rounded down; one step lower if the coder rounds sizes up.
        for (double density = std::floor(backend::kMagickDefaultDensity * f);
             f < 1 && density >= 1 && qint64(stored.width()) * stored.height() > kMaxMetafilePixels;
             density -= 1) {
            d->density = density;
            stored = backend::magickSize(d->bytes, magick, d->name, density);
        }
    }
    backend::checkPixelLimit(stored, d->name);
    d->size = d->rotated ? stored.transposed() : stored;
    return d->size;
}

QImage PictureReader::read(QSize scaledTo) {
    const QSize own = size();
    const bool scale = scaledTo.isValid() && !scaledTo.isEmpty() && scaledTo != own;
    if (scale)
        backend::checkPixelLimit(scaledTo, d->name);
    QImage image;
    if (!d->full.isNull()) {
        image = std::exchange(d->full, QImage());
    } else if (d->reader) {
        // The reader scales in the picture's stored orientation and turns it upright after.
        if (scale && readerScalesColours(d->format, d->reader->imageFormat()))
            d->reader->setScaledSize(d->rotated ? scaledTo.transposed() : scaledTo);
        if (!d->reader->read(&image) || image.isNull())
            backend::failToRead(d->name, d->readerError());
    } else if (isHeif(d->format)) {
        image = backend::heifDecode(d->bytes, d->name, scale ? scaledTo : QSize());
    } else if (d->format == PictureFormat::Emf) {
        image = backend::emfDecode(d->bytes, scale ? scaledTo : own, d->name);
    } else {
        image = backend::magickDecode(d->bytes, info(d->format).magick, d->name, d->density);
        image = backend::applyExifOrientation(image, d->exifOrientation);
    }
    // Colours first, then scaling: a 1-bit picture scaled as it is stays 1-bit, its palette
    // replaced by black and white dots.
    toPaintablePixels(image);
    if (scale && image.size() != scaledTo) {
        image = image.scaled(scaledTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        toPaintablePixels(image);
    }
    if (image.isNull())
        backend::failToRead(d->name, QStringLiteral("not enough memory for the picture"));
    return image;
}

QImage decodePictureFile(const QString& path) {
    return PictureReader::fromFile(path).read();
}

QImage decodePictureBytes(const QByteArray& bytes, const QString& nameForErrors) {
    return PictureReader::fromBytes(bytes, nameForErrors).read();
}

void initialisePictureDecoders() {
    backend::magickInitialise();
}

QImage makeThumbnail(const QString& path, QSize box) {
    PictureReader reader = PictureReader::fromFile(path);
    return reader.read(fitInto(reader.size(), box));
}

} // namespace velmix::render

namespace velmix::render::backend {

void failToRead(const QString& name, const QString& what) {
    const QString who =
        name.isEmpty() ? QStringLiteral("the picture") : QStringLiteral("\"%1\"").arg(name);
    throw Error(QStringLiteral("Cannot read %1: %2").arg(who, what).toStdString());
}

} // namespace velmix::render::backend
