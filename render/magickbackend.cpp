// GraphicsMagick decodes the formats Qt has no (complete) reader for: TGA, PCX, DCX, WMF, WebP
// and JPEG XL. The coder is always named: nothing reaches a coder by its content.
#include "render/decoderbackends.h"
#include "render/fontmap.h"
#include "store/errors.h"

#include <Magick++.h>
#include <magick/resource.h>

#include <cmath>
#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "render/picturedecoder.h"

namespace velmix::render::backend {

namespace {

// WMF text is drawn with the faces our font map names (data/magick/type.mgk, in
// share/velmix/magick beside the program's bin folder, as installed and in the build tree);
// Debian's own map points at fonts bookworm does not ship.
QString magickConfigDir() {
    if (!QCoreApplication::instance())
        return QString();
    // Beside the program in the build tree, or in the installed data folder.
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& dir : {programDir + "/magick", programDir + "/../share/velmix/magick"})
        if (QFileInfo::exists(dir + "/type.mgk"))
            return QDir::cleanPath(dir);
    return QString();
}

// What MAGICK_CONFIGURE_PATH is to be, or empty to leave it: the folders GraphicsMagick reads
// its font map from. The show program's runtime names its own; otherwise ours. A map naming its
// fonts relative to its folder is read from a copy with those paths made absolute, put first.
QByteArray magickConfigurePath() {
    const QByteArray named = qgetenv("MAGICK_CONFIGURE_PATH");
    QString dir = named.isEmpty() ? magickConfigDir() : QString();
    for (const QByteArray& folder : named.split(':'))
        if (dir.isEmpty() && !folder.isEmpty() &&
            QFileInfo::exists(QFile::decodeName(folder) + "/type.mgk"))
            dir = QFile::decodeName(folder);
    if (dir.isEmpty())
        return {};
    const QByteArray asItIs = named.isEmpty() ? QFile::encodeName(dir) : QByteArray();
    QFile file(dir + "/type.mgk");
    const QByteArray map = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QByteArray resolved = resolveFontMapPaths(map, dir);
    if (resolved == map)
        return asItIs;
    // Lives until the program ends: GraphicsMagick may read the map at any later decode.
    static QTemporaryDir copy;
    QFile out(copy.filePath(QStringLiteral("type.mgk")));
    if (!copy.isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(resolved) != resolved.size())
        return asItIs;
    return QFile::encodeName(copy.path()) + ':' +
           (named.isEmpty() ? QFile::encodeName(dir) : named);
}

} // namespace

void magickInitialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray configurePath = magickConfigurePath();
        if (!configurePath.isEmpty())
            qputenv("MAGICK_CONFIGURE_PATH", configurePath);
        Magick::InitializeMagick(nullptr);
        // The same limit as every other decoder: checked by GraphicsMagick before it allocates.
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPicturePixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, 1 << 20);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, 1 << 20);
    });
}

namespace {

// libwmf keeps global state of its own; one WMF at a time.
QMutex& wmfMutex() {
    static QMutex m;
    return m;
}

QString reason(const std::exception& e) {
    // GraphicsMagick's messages start with the program name and a colon and end with where in
    // its own sources the failure was seen, "(file) reported by coders/pcx.c:554 (ReadPCXImage)":
    // keep the reason only.
    QString text = QString::fromLocal8Bit(e.what());
    const int colon = text.indexOf(QLatin1String(": "));
    if (colon >= 0 && colon < 40)
        text = text.mid(colon + 2);
    static const QRegularExpression where(QStringLiteral("\\s*\\([^()]*\\) reported by .*$"));
    return text.remove(where);
}

// Runs `work` on an image prepared for `magick`, turning every failure into an Error.
template <typename Work>
auto withImage(const QByteArray& bytes, const char* magick, const QString& name, double density,
               Work work) {
    magickInitialise();
    std::unique_lock<QMutex> lock;
    if (qstrcmp(magick, "WMF") == 0)
        lock = std::unique_lock<QMutex>(wmfMutex());
    try {
        Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
        Magick::Image image;
        image.quiet(true);
        image.magick(magick);
        image.subImage(0); // first page of a DCX
        image.subRange(1);
        if (density > 0)
            image.density(
                Magick::Geometry(unsigned(std::lround(density)), unsigned(std::lround(density))));
        return work(image, blob);
    } catch (const Magick::Warning& w) {
        failToRead(name, reason(w));
    } catch (const std::exception& e) {
        failToRead(name, reason(e));
    }
}

} // namespace

void checkPixelLimit(QSize size, const QString& name) {
    if (size.width() <= 0 || size.height() <= 0)
        failToRead(name, QStringLiteral("the picture has no size"));
    if (qint64(size.width()) * size.height() > kMaxPicturePixels)
        failToRead(name, QStringLiteral("the picture is too large (%1 x %2 pixels)")
                             .arg(size.width())
                             .arg(size.height()));
}

QSize magickSize(const QByteArray& bytes, const char* magick, const QString& name, double density,
                 int* orientation) {
    return withImage(bytes, magick, name, density,
                     [&](Magick::Image& image, const Magick::Blob& blob) {
                         image.ping(blob);
                         if (orientation) {
                             // GraphicsMagick numbers orientations as EXIF does.
                             const int o = int(image.orientation());
                             *orientation = o >= 1 && o <= 8 ? o : 1;
                         }
                         return QSize(int(image.columns()), int(image.rows()));
                     });
}

QImage magickDecode(const QByteArray& bytes, const char* magick, const QString& name,
                    double density) {
    return withImage(
        bytes, magick, name, density, [&](Magick::Image& image, const Magick::Blob& blob) {
            image.read(blob);
            const QSize size(int(image.columns()), int(image.rows()));
            checkPixelLimit(size, name);
            QImage out(size, QImage::Format_ARGB32);
            if (out.isNull())
                failToRead(name, QStringLiteral("not enough memory for the picture"));
            // "BGRA" bytes are Qt's ARGB32 on a little-endian machine, row after row.
            static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel order assumes little endian");
            image.write(0, 0, unsigned(size.width()), unsigned(size.height()), "BGRA",
                        Magick::CharPixel, out.bits());
            return out;
        });
}

} // namespace velmix::render::backend
