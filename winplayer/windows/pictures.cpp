/*
 * Decodes one slide picture held in memory with the Windows Imaging Component into the caller's
 * pixel buffer. start() makes the factory once, the destructor releases it, and decode() fails
 * while no factory exists. decode() chains stream, decoder, first frame, size check, conversion to
 * 32-bit BGRA and copy, then forces the alpha byte; whatever stage fails, every interface made so
 * far is released before returning.
 */
#include "pictures.h"

#include <wincodec.h>
#include <windows.h>

namespace {

// Nulls the pointer after releasing it, so calling it on an interface never created, or a second
// time, does nothing.
template <typename T> void release(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

bool PictureDecoder::start() {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(&factory_)));
}

PictureDecoder::~PictureDecoder() {
    release(factory_);
}

bool PictureDecoder::decode(const uint8_t* data, uint64_t size, int width, int height,
                            uint32_t* out, const char** error) {
    *error = "a slide's picture cannot be read";
    // The default reason is already set, so every early return reports it; the upper bound keeps
    // the size within what the DWORD cast below can carry.
    if (!factory_ || size == 0 || size > 0x7fffffff)
        return false;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    bool ok = false;
    UINT w = 0, h = 0;
    // The stream reads the mapped file in place: the picture's bytes are never copied.
    if (SUCCEEDED(factory_->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size))) &&
        SUCCEEDED(factory_->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                    &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h))) {
        // Only the first frame is read, and its size must match the show's exactly: no scaling is
        // done.
        if (int(w) != width || int(h) != height) {
            *error = "a slide's picture is not of the show's size";
        } else if (SUCCEEDED(factory_->CreateFormatConverter(&converter)) &&
                   SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA,
                                                   WICBitmapDitherTypeNone, nullptr, 0,
                                                   WICBitmapPaletteTypeCustom)) &&
                   SUCCEEDED(converter->CopyPixels(nullptr, UINT(width) * 4,
                                                   UINT(width) * UINT(height) * 4,
                                                   reinterpret_cast<BYTE*>(out)))) {
            // Slides are opaque; the effects expect the alpha byte set as in RGB32.
            const size_t count = size_t(width) * size_t(height);
            // BGRA bytes read as little-endian 32-bit words give 0xAARRGGBB, so OR-ing sets just
            // the alpha: 0x00336699 becomes 0xff336699.
            for (size_t i = 0; i < count; ++i)
                out[i] |= 0xff000000u;
            ok = true;
        }
    }
    // Released in reverse order of creation; the ones never made are null and skipped.
    release(converter);
    release(frame);
    release(decoder);
    release(stream);
    return ok;
}
