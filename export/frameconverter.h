#pragma once
// Turns drawn pictures into the encoder's frames: BT.709 YUV 4:2:0 in the frame's placed
// rectangle, scaled when the show is drawn at another size, with black around it when the
// show's shape differs from the video's. Frame memory comes from a pool, so a long export
// touches the same few buffers again and again.
#include <cstdint>
#include <functional>
#include <memory>
#include <QImage>
#include <QRect>
#include <QSize>

struct AVFrame;

namespace velmix::video {

struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Another reference to the same picture (no pixels copied).
FramePtr shareFrame(const AVFrame* frame);

class FrameConverter {
public:
    // `source` is the size of the pictures given to convert; `frame` the video's size; `placed`
    // where the picture lands in it.
    FrameConverter(QSize source, QSize frame, QRect placed);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // `picture` must be of the source size in a 32-bit format (RGB32 or premultiplied ARGB).
    // Throws velmix::Error when memory runs out.
    FramePtr convert(const QImage& picture);

    // Draws the rows `top` to `bottom` (exclusive) of a picture of the source size into 32-bit
    // pixels, `stride` pixels a row, with `pixels` holding row `top`.
    using DrawRows = std::function<void(int top, int bottom, uint32_t* pixels, ptrdiff_t stride)>;
    // The frame of the picture `draw` makes, the same as convert() of it whole: where the
    // picture lands unscaled, it is drawn a band of rows at a time, each converted while it is
    // still in the cache, so the whole picture is never written out and read back.
    FramePtr convertDrawn(const DrawRows& draw);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmix::video
