// EMF pictures: libemf2svg turns the records into SVG, which QtSvg draws.
#include "render/decoderbackends.h"
#include "store/errors.h"

#include <emf2svg.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

// AddressSanitizer refuses RTLD_DEEPBIND; its builds load the converter without it.
#if defined(__SANITIZE_ADDRESS__)
#define VELMIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMIX_ASAN 1
#endif
#endif
#ifndef VELMIX_ASAN
#define VELMIX_ASAN 0
#endif

namespace velmix::render::backend {

namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;

uint32_t u32(const QByteArray& b, qsizetype at) {
    uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v; // EMF is little-endian, as is every machine we build for
}

// Walks the record chain before the converter sees it: every record must have a sane length
// inside the data, the first must be the header and the chain must end with EMR_EOF. The
// converter trusts these fields, so a file that breaks them is refused here.
void checkStructure(const QByteArray& b, const QString& name) {
    if (b.size() < 88 || u32(b, 0) != kEmrHeader || std::memcmp(b.constData() + 40, " EMF", 4) != 0)
        failToRead(name, QStringLiteral("not a valid EMF picture"));
    qsizetype at = 0;
    while (true) {
        if (b.size() - at < 8)
            failToRead(name, QStringLiteral("the EMF records end early"));
        const uint32_t type = u32(b, at), size = u32(b, at + 4);
        if (size < 8 || size % 4 != 0 || size > uint64_t(b.size() - at))
            failToRead(name, QStringLiteral("damaged EMF record at offset %1").arg(at));
        if (at == 0 && size < 88)
            failToRead(name, QStringLiteral("damaged EMF header"));
        if (at > 0 && type == kEmrHeader)
            failToRead(name, QStringLiteral("damaged EMF record at offset %1").arg(at));
        at += size;
        if (type == kEmrEof)
            return;
    }
}

// libemf2svg brings libUEMF, which exports a `wmf_free` of its own; linked normally it would take
// the place of libwmf's function of that name and break GraphicsMagick's WMF reader. So the
// converter is loaded on first use into a scope of its own.
using Emf2Svg = int (*)(char*, size_t, char**, size_t*, generatorOptions*);

Emf2Svg converter() {
    static const Emf2Svg fn = []() -> Emf2Svg {
        int flags = RTLD_NOW | RTLD_LOCAL;
#if !VELMIX_ASAN
        flags |= RTLD_DEEPBIND; // its own symbols first, even over ones loaded before it
#endif
        void* handle = dlopen("libemf2svg.so.1", flags);
        return handle ? reinterpret_cast<Emf2Svg>(dlsym(handle, "emf2svg")) : nullptr;
    }();
    return fn;
}

// The converter keeps no state between calls that we rely on, but is not documented as
// thread-safe: one conversion at a time.
QMutex& converterMutex() {
    static QMutex m;
    return m;
}

QByteArray toSvg(const QByteArray& bytes, const QString& name) {
    checkStructure(bytes, name);
    QByteArray input = bytes; // the converter takes a non-const buffer
    char* out = nullptr;
    size_t outLength = 0;
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = false; // every EMF+ file carries plain EMF records for readers without it
    options.svgDelimiter = true;
    options.imgWidth = 0;
    options.imgHeight = 0;
    const Emf2Svg convert = converter();
    if (!convert)
        failToRead(name, QStringLiteral("EMF pictures need libemf2svg, which is not installed"));
    int ok;
    {
        QMutexLocker lock(&converterMutex());
        ok = convert(input.data(), size_t(input.size()), &out, &outLength, &options);
    }
    QByteArray svg = out ? QByteArray(out, qsizetype(outLength)) : QByteArray();
    std::free(out);
    if (!ok || svg.isEmpty())
        failToRead(name, QStringLiteral("the EMF picture cannot be converted"));
    return svg;
}

} // namespace

QSize emfSize(const QByteArray& bytes, const QString& name) {
    QSvgRenderer renderer(toSvg(bytes, name));
    if (!renderer.isValid())
        failToRead(name, QStringLiteral("the EMF picture cannot be drawn"));
    return renderer.defaultSize();
}

QImage emfDecode(const QByteArray& bytes, QSize size, const QString& name) {
    QSvgRenderer renderer(toSvg(bytes, name));
    if (!renderer.isValid())
        failToRead(name, QStringLiteral("the EMF picture cannot be drawn"));
    if (!size.isValid() || size.isEmpty())
        size = renderer.defaultSize();
    checkPixelLimit(size, name);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        failToRead(name, QStringLiteral("not enough memory for the picture"));
    // A metafile has no background of its own; it is drawn on white, as a viewer shows it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace velmix::render::backend
