#include "export/frameconverter.h"

#include "export/yuvconvert.h"
#include "store/errors.h"

#include <algorithm>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace velmix::video {

namespace {

constexpr int kAlign = 64;
// Rows drawn and converted at a time: even (4:2:0 pairs rows), and a 1920-pixel band of them
// (120 KB) stays in the core's cache between drawing and converting.
constexpr int kBandRows = 16;

[[noreturn]] void outOfMemory() {
    throw Error("out of memory for the video's frames");
}

} // namespace

void FrameDeleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

FramePtr shareFrame(const AVFrame* frame) {
    FramePtr copy(av_frame_clone(frame));
    if (!copy)
        outOfMemory();
    return copy;
}

struct FrameConverter::Impl {
    QSize source, frame;
    QRect placed;
    SwsContext* scaler = nullptr;
    AVBufferPool* pool = nullptr;
    int bufferSize = 0;
    QImage drawn; // convertDrawn's picture (a band of it unless the picture is scaled)

    FramePtr newFrame();
    // The frame's planes at the placed rectangle's top-left corner.
    YuvPlanes placedPlanes(const AVFrame* f) const;

    ~Impl() {
        sws_freeContext(scaler);
        av_buffer_pool_uninit(&pool);
    }
};

FrameConverter::FrameConverter(QSize source, QSize frame, QRect placed)
    : d(std::make_unique<Impl>()) {
    d->source = source;
    d->frame = frame;
    d->placed = placed;
    if (placed.size() != source) {
        // A show drawn at another size than its place in the frame is scaled on the way.
        // QImage::Format_RGB32 is B, G, R, X in memory on the little-endian machines this
        // runs on.
        d->scaler = sws_getContext(source.width(), source.height(), AV_PIX_FMT_BGRA, placed.width(),
                                   placed.height(), AV_PIX_FMT_YUV420P,
                                   SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!d->scaler)
            throw Error("the picture scaler does not start");
        // BT.709 coefficients, limited range: what the stream is tagged with.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(d->scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    d->bufferSize =
        av_image_get_buffer_size(AV_PIX_FMT_YUV420P, frame.width(), frame.height(), kAlign);
    d->pool = av_buffer_pool_init(size_t(d->bufferSize) + kAlign, nullptr);
    if (d->bufferSize <= 0 || !d->pool)
        outOfMemory();
}

FrameConverter::~FrameConverter() = default;

FramePtr FrameConverter::Impl::newFrame() {
    FramePtr f(av_frame_alloc());
    if (!f)
        outOfMemory();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = frame.width();
    f->height = frame.height();
    f->buf[0] = av_buffer_pool_get(pool);
    if (!f->buf[0])
        outOfMemory();
    av_image_fill_arrays(f->data, f->linesize, f->buf[0]->data, AV_PIX_FMT_YUV420P, f->width,
                         f->height, kAlign);
    f->color_primaries = AVCOL_PRI_BT709;
    f->color_trc = AVCOL_TRC_BT709;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_range = AVCOL_RANGE_MPEG;

    if (placed != QRect(QPoint(0, 0), frame)) {
        // Pooled memory holds an earlier picture: black around the placed rectangle.
        const ptrdiff_t linesizes[4] = {f->linesize[0], f->linesize[1], f->linesize[2], 0};
        av_image_fill_black(f->data, linesizes, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, f->width,
                            f->height);
    }
    return f;
}

YuvPlanes FrameConverter::Impl::placedPlanes(const AVFrame* f) const {
    const QRect& r = placed;
    return {f->data[0] + r.y() * f->linesize[0] + r.x(),
            f->data[1] + (r.y() / 2) * f->linesize[1] + r.x() / 2,
            f->data[2] + (r.y() / 2) * f->linesize[2] + r.x() / 2,
            f->linesize[0],
            f->linesize[1],
            f->linesize[2]};
}

FramePtr FrameConverter::convert(const QImage& picture) {
    FramePtr f = d->newFrame();
    const YuvPlanes out = d->placedPlanes(f.get());
    if (d->scaler) {
        const uint8_t* src[1] = {picture.constBits()};
        const int srcStride[1] = {int(picture.bytesPerLine())};
        uint8_t* dst[3] = {out.y, out.u, out.v};
        sws_scale(d->scaler, src, srcStride, 0, d->source.height(), dst, f->linesize);
    } else {
        rgbToYuv420(picture.constBits(), picture.bytesPerLine(), d->placed.width(),
                    d->placed.height(), out);
    }
    return f;
}

FramePtr FrameConverter::convertDrawn(const DrawRows& draw) {
    const int width = d->source.width(), height = d->source.height();
    if (d->scaler) {
        // The scaler reads rows around each it writes: the picture is drawn whole first.
        if (d->drawn.size() != d->source)
            d->drawn = QImage(d->source, QImage::Format_RGB32);
        draw(0, height, reinterpret_cast<uint32_t*>(d->drawn.bits()), d->drawn.bytesPerLine() / 4);
        return convert(d->drawn);
    }
    if (d->drawn.size() != QSize(width, kBandRows))
        d->drawn = QImage(width, kBandRows, QImage::Format_RGB32);
    auto* band = reinterpret_cast<uint32_t*>(d->drawn.bits());
    const ptrdiff_t stride = d->drawn.bytesPerLine() / 4;
    FramePtr f = d->newFrame();
    const YuvPlanes out = d->placedPlanes(f.get());
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        draw(top, top + rows, band, stride);
        rgbToYuv420(d->drawn.constBits(), d->drawn.bytesPerLine(), width, rows,
                    {out.y + top * out.yStride, out.u + top / 2 * out.uStride,
                     out.v + top / 2 * out.vStride, out.yStride, out.uStride, out.vStride});
    }
    return f;
}

} // namespace velmix::video
