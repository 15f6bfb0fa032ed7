#include "export/frameconverter.h"

#include "export/yuvconvert.h"
#include "store/errors.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace velmix::video {

namespace {

constexpr int kAlign = 64;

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

FramePtr FrameConverter::convert(const QImage& picture) {
    FramePtr f(av_frame_alloc());
    if (!f)
        outOfMemory();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = d->frame.width();
    f->height = d->frame.height();
    f->buf[0] = av_buffer_pool_get(d->pool);
    if (!f->buf[0])
        outOfMemory();
    av_image_fill_arrays(f->data, f->linesize, f->buf[0]->data, AV_PIX_FMT_YUV420P, f->width,
                         f->height, kAlign);
    f->color_primaries = AVCOL_PRI_BT709;
    f->color_trc = AVCOL_TRC_BT709;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_range = AVCOL_RANGE_MPEG;

    if (d->placed != QRect(QPoint(0, 0), d->frame)) {
        // Pooled memory holds an earlier picture: black around the placed rectangle.
        const ptrdiff_t linesizes[4] = {f->linesize[0], f->linesize[1], f->linesize[2], 0};
        av_image_fill_black(f->data, linesizes, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, f->width,
                            f->height);
    }
    const QRect& r = d->placed;
    uint8_t* dst[3] = {
        f->data[0] + r.y() * f->linesize[0] + r.x(),
        f->data[1] + (r.y() / 2) * f->linesize[1] + r.x() / 2,
        f->data[2] + (r.y() / 2) * f->linesize[2] + r.x() / 2,
    };
    if (d->scaler) {
        const uint8_t* src[1] = {picture.constBits()};
        const int srcStride[1] = {int(picture.bytesPerLine())};
        sws_scale(d->scaler, src, srcStride, 0, d->source.height(), dst, f->linesize);
    } else {
        rgbToYuv420(picture.constBits(), picture.bytesPerLine(), r.width(), r.height(),
                    {dst[0], dst[1], dst[2], f->linesize[0], f->linesize[1], f->linesize[2]});
    }
    return f;
}

} // namespace velmix::video
