#pragma once
// The decoders behind PictureReader for the formats Qt's image readers do not cover well.
// Internal to the render library.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace velmix::render::backend {

// GraphicsMagick: TGA, PCX, DCX (first page), WMF, WebP, JPEG XL. `magick` is the coder name
// ("TGA", ...); `density` (dots per inch, 0 for the coder's own) sets the size a WMF is drawn at.
// magickSize() only reads the header. Both throw velmix::Error.
// `orientation`, when given, receives the orientation the coder read from the picture (EXIF
// values 1 to 8; 1 when it has none), which GraphicsMagick leaves to be applied.
QSize magickSize(const QByteArray& bytes, const char* magick, const QString& name,
                 double density = 0, int* orientation = nullptr);
QImage magickDecode(const QByteArray& bytes, const char* magick, const QString& name,
                    double density = 0);
// GraphicsMagick draws a WMF at this many dots per inch unless told otherwise.
inline constexpr double kMagickDefaultDensity = 72;

// libemf2svg + QtSvg: EMF, drawn at `size` (its own size when invalid). Throw velmix::Error.
QSize emfSize(const QByteArray& bytes, const QString& name);
QImage emfDecode(const QByteArray& bytes, QSize size, const QString& name);

void magickInitialise();

// libheif: HEIF (HEIC) and AVIF, upright as the container's rotation and mirroring say.
// heifSize() reads the container only. heifDecode() uses an embedded thumbnail when one is at
// least `wanted` (upright) in both directions, else the full picture; the result may be larger
// than `wanted`. Both throw velmix::Error.
QSize heifSize(const QByteArray& bytes, const QString& name);
QImage heifDecode(const QByteArray& bytes, const QString& name, QSize wanted = QSize());

// The EXIF orientation (1 to 8) a WebP file carries in its EXIF chunk; 1 when there is none or
// it cannot be read.
int webpExifOrientation(const QByteArray& bytes);
// The EXIF orientation in a TIFF-structured EXIF block ("II*\0" or "MM\0*" first, an
// "Exif\0\0" prefix allowed); 1 when there is none.
int exifOrientation(const QByteArray& exif);
// `image` turned upright as EXIF orientation `orientation` asks.
QImage applyExifOrientation(const QImage& image, int orientation);

// Throws velmix::Error "Cannot read "NAME": WHAT" (or "the picture" without a name), the one form
// of every decoding failure.
[[noreturn]] void failToRead(const QString& name, const QString& what);

// The pixel limit check shared by every backend.
void checkPixelLimit(QSize size, const QString& name);

} // namespace velmix::render::backend
