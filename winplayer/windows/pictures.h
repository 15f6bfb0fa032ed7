#pragma once
// Slide pictures (PNG or JPEG in the package) decoded by Windows' imaging component into
// 32-bit pixels in the effects' order (0xAARRGGBB, alpha 255).
#include <stdint.h>

struct IWICImagingFactory;

class PictureDecoder {
public:
    // False when the imaging component cannot be started.
    bool start();
    ~PictureDecoder();
    // Decodes `size` bytes into `out`, which holds width x height pixels. False, with a reason,
    // when the bytes are no picture or not of that size.
    bool decode(const uint8_t* data, uint64_t size, int width, int height, uint32_t* out,
                const char** error);

private:
    IWICImagingFactory* factory_ = nullptr;
};
