// Feeds arbitrary bytes to the picture decoder as a standalone show's picture data: it must end
// in an error or a picture within the pixel limit. The first byte picks a scaled read, as the
// player and the thumbnails do.
#include "render/picturedecoder.h"
#include "store/errors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        velmix::render::PictureReader reader = velmix::render::PictureReader::fromBytes(bytes);
        const QSize own = reader.size();
        const QSize target = data[0] & 1 ? velmix::render::fitInto(own, QSize(100, 100)) : QSize();
        const QImage image = reader.read(target);
        if (image.isNull() ||
            qint64(image.width()) * image.height() > velmix::render::kMaxPicturePixels)
            std::abort();
    } catch (const velmix::Error&) {
    }
    return 0;
}
