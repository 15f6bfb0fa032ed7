#pragma once
// 32-bit RGB pictures (QImage::Format_RGB32: B, G, R, X in memory) to BT.709 limited-range YUV
// 4:2:0, the colours the video is tagged with. Each chroma sample is the average of its 2 x 2
// pixels, so coloured edges do not alias. Written as plain loops the compiler vectorises.
#include <cstddef>
#include <cstdint>

namespace velmix::video {

struct YuvPlanes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    ptrdiff_t yStride, uStride, vStride;
};

// Converts `width` x `height` pixels (any size; an odd last column or row pairs with itself).
void rgbToYuv420(const uint8_t* rgb, ptrdiff_t rgbStride, int width, int height,
                 const YuvPlanes& out);

} // namespace velmix::video
