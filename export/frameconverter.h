#pragma once
// Turns drawn pictures into the encoder's frames: BT.709 YUV 4:2:0 in the frame's placed
// rectangle, scaled when the show is drawn at another size, with black around it when the
// show's shape differs from the video's. Frame memory comes from a pool, so a long export
// touches the same few buffers again and again.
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

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmix::video
