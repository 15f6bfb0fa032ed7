// libheif reads HEIF (HEIC) and AVIF pictures directly: the size comes from the container
// without decoding, a phone's embedded thumbnail can stand in for the full picture when a small
// one is asked for, and the decoded pixels go straight into a QImage.
#include "render/decoderbackends.h"
#include "render/picturedecoder.h"

#include <libheif/heif.h>

#include <memory>
#include <QImage>

namespace velmix::render::backend {

namespace {

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;

void check(heif_error error, const QString& name) {
    if (error.code != heif_error_Ok)
        failToRead(name,
                   QString::fromUtf8(error.message && *error.message ? error.message
                                                                     : "not a valid HEIF picture"));
}

// The container opened on `bytes` (which must outlive it) and its primary picture.
struct Opened {
    Context context;
    Handle primary;
};

Opened open(const QByteArray& bytes, const QString& name, int decodingThreads) {
    Opened o;
    o.context.reset(heif_context_alloc());
    if (!o.context)
        failToRead(name, QStringLiteral("not enough memory for the picture"));
    heif_context_set_max_decoding_threads(o.context.get(), decodingThreads);
    check(heif_context_read_from_memory_without_copy(o.context.get(), bytes.constData(),
                                                     size_t(bytes.size()), nullptr),
          name);
    heif_image_handle* primary = nullptr;
    check(heif_context_get_primary_image_handle(o.context.get(), &primary), name);
    o.primary.reset(primary);
    return o;
}

// The handle's size, with its rotation applied (libheif reports it so).
QSize sizeOf(const heif_image_handle* handle) {
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// An embedded thumbnail at least `wanted` in both directions and turned the same way as the
// picture; null when there is none.
Handle usableThumbnail(const heif_image_handle* primary, QSize wanted) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || count > 16)
        return nullptr;
    heif_item_id ids[16];
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, count);
    const QSize full = sizeOf(primary);
    for (int i = 0; i < count; ++i) {
        heif_image_handle* thumb = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &thumb).code != heif_error_Ok)
            continue;
        Handle handle(thumb);
        const QSize size = sizeOf(thumb);
        // A thumbnail missing the picture's rotation would come out sideways.
        const bool sameWay = full.width() == full.height() ||
                             (size.width() > size.height()) == (full.width() > full.height());
        if (sameWay && size.width() >= wanted.width() && size.height() >= wanted.height())
            return handle;
    }
    return nullptr;
}

void releaseImage(void* image) {
    heif_image_release(static_cast<heif_image*>(image));
}

QImage decode(const heif_image_handle* handle, const QString& name) {
    checkPixelLimit(sizeOf(handle), name);
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* decoded = nullptr;
    // Rotation and mirroring from the container are applied by libheif; an EXIF orientation
    // in the file only describes them and is not applied again.
    check(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            nullptr),
          name);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(decoded, heif_channel_interleaved);
    const int h = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || w <= 0 || h <= 0) {
        heif_image_release(decoded);
        failToRead(name, QStringLiteral("the picture has no pixels"));
    }
    // The QImage owns the decoded picture from here on; the caller converts it.
    QImage image(pixels, w, h, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
                 releaseImage, decoded);
    if (image.isNull()) {
        heif_image_release(decoded);
        failToRead(name, QStringLiteral("not enough memory for the picture"));
    }
    return image;
}

} // namespace

QSize heifSize(const QByteArray& bytes, const QString& name) {
    return sizeOf(open(bytes, name, 0).primary.get());
}

QImage heifDecode(const QByteArray& bytes, const QString& name, QSize wanted) {
    // Thumbnails are made two at a time already; a picture drawn large gets the tiles of its
    // grid decoded in parallel.
    const bool thumbnail = wanted.isValid() && wanted.width() <= 256 && wanted.height() <= 256;
    Opened o = open(bytes, name, thumbnail ? 0 : 2);
    if (wanted.isValid())
        if (Handle thumb = usableThumbnail(o.primary.get(), wanted))
            return decode(thumb.get(), name);
    return decode(o.primary.get(), name);
}

} // namespace velmix::render::backend
