/*
 * Accepts bytes exactly when the decoder's content recognition names a format.
 */
#include "render/picturecontent.h"

#include "render/picturedecoder.h"

namespace velmix::render {

bool isPictureContent(const QByteArray& head) {
    return formatFromContent(head) != PictureFormat::Unknown;
}

} // namespace velmix::render
