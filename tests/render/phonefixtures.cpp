// HEIF, AVIF, JPEG XL and WebP fixtures, made at test time: HEIF and AVIF with libheif's
// encoders (the library heif-enc is built on), whose options write the container's rotation
// and an embedded thumbnail; WebP and JPEG XL with GraphicsMagick's writers (libwebp, libjxl).
#include "fixtures.h"

#include <libheif/heif.h>
#include <Magick++.h>

#include <cstring>
#include <QtGlobal>

namespace velmix::test {

namespace {

// Any libheif failure stops the whole test program through qFatal, so callers never check results
// and a fixture is never returned half-built.
void require(heif_error e, const char* what) {
    if (e.code != heif_error_Ok)
        qFatal("cannot make the HEIF fixture (%s): %s", what, e.message);
}

heif_image* toHeifImage(const QImage& picture) {
    // RGB888 gives three bytes per pixel in R, G, B order, which matches the interleaved RGB
    // chroma requested below.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    require(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, &image),
            "image");
    require(heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8),
            "plane");
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copies row by row because both sides may pad their rows: a 31-pixel-wide picture has 93
    // bytes of pixels, but QImage rounds each line up to 96, and libheif reports its own stride.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

// libheif's writer callback: the context is not used, and out is the QByteArray handed to
// heif_context_write, which grows by each block passed in.
heif_error appendTo(heif_context*, const void* data, size_t size, void* out) {
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A TIFF-structured EXIF block holding one tag: the orientation.
QByteArray exifBlock(int orientation) {
    QByteArray b("II*\0\x08\0\0\0", 8);
    const char entries[] = {1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, char(orientation),
                            0, 0, 0,    0,    0, 0, 0};
    // The header and the single entry come to 8 + 18 = 26 bytes, an even size, so the WebP EXIF
    // chunk built from it needs no padding byte.
    b.append(entries, sizeof entries);
    return b;
}

// Little-endian, the byte order of RIFF chunk sizes and of the WebP canvas size.
QByteArray le32(uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(b, 4);
}

} // namespace

QByteArray heifBytes(const QImage& picture, const HeifOptions& options) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    require(heif_context_get_encoder_for_format(
                context, options.avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder),
            "encoder");
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_encoding_options* encoding = heif_encoding_options_alloc();
    encoding->image_orientation = heif_orientation(options.containerOrientation);
    heif_image* image = toHeifImage(picture);
    heif_image_handle* handle = nullptr;
    require(heif_context_encode_image(context, image, encoder, encoding, &handle), "encode");
    // The thumbnail uses the same encoder and options and is linked to the main image's handle, so
    // the main image must be encoded first; thumbnailBox bounds its larger side, so 160 turns a
    // 512 x 256 source into 160 x 80.
    if (!options.thumbnail.isNull()) {
        heif_image* thumb = toHeifImage(options.thumbnail);
        require(heif_context_encode_thumbnail(context, thumb, handle, encoder, encoding,
                                              options.thumbnailBox, nullptr),
                "thumbnail");
        heif_image_release(thumb);
    }
    // Zero or less writes no EXIF block at all, which is not the same as writing orientation 1.
    if (options.exifOrientation > 0) {
        const QByteArray exif = exifBlock(options.exifOrientation);
        require(heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size())),
                "exif");
    }
    QByteArray out;
    // Version 1 of libheif's writer struct, whose only callback is appendTo.
    heif_writer writer{1, appendTo};
    require(heif_context_write(context, &writer, &out), "write");
    heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoding_options_free(encoding);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

QByteArray magickPhotoBytes(const QImage& picture, const char* format) {
    render::initialisePictureDecoders();
    // RGB32 keeps four bytes per pixel with no row padding, so constBits is one contiguous block;
    // in little-endian memory each pixel reads B, G, R, then an opaque 0xFF, hence the "BGRA" map.
    const QImage argb = picture.convertToFormat(QImage::Format_RGB32);
    Magick::Image m(unsigned(argb.width()), unsigned(argb.height()), "BGRA", Magick::CharPixel,
                    argb.constBits());
    m.type(Magick::TrueColorType);
    // Drops the opaque alpha channel so the writers store colour only.
    m.matte(false);
    // format names the GraphicsMagick writer, such as "WEBP" or "JXL", and the blob is filled with
    // that format's bytes.
    m.magick(format);
    m.quality(95);
    Magick::Blob blob;
    m.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

QByteArray webpWithOrientation(const QImage& picture, int orientation) {
    // The simple file's single image chunk moves into the extended layout: a VP8X header that
    // announces EXIF, the image chunk, then the EXIF chunk.
    const QByteArray simple = magickPhotoBytes(picture, "WEBP");
    // Skips the 12-byte RIFF header ("RIFF", size, "WEBP") and keeps the image chunk whole, with
    // its own header.
    const QByteArray image = simple.mid(12);
    // A VP8X payload is 10 bytes: one flag byte, three reserved bytes, then width minus one and
    // height minus one in 24 bits each.
    QByteArray vp8x = "VP8X" + le32(10);
    vp8x += char(0x08); // EXIF present
    vp8x += QByteArray(3, '\0');
    // For the 32 x 16 test picture this stores 31 and 15.
    for (int size : {picture.width() - 1, picture.height() - 1})
        vp8x += le32(uint32_t(size)).left(3);
    QByteArray exif = exifBlock(orientation);
    QByteArray exifChunk = "EXIF" + le32(uint32_t(exif.size())) + exif;
    // RIFF chunks are padded to an even length, and the padding byte is not counted in the chunk's
    // size field.
    if (exif.size() & 1)
        exifChunk += '\0';
    const QByteArray body = "WEBP" + vp8x + image + exifChunk;
    // The RIFF size counts everything after itself, starting at "WEBP".
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

} // namespace velmix::test
