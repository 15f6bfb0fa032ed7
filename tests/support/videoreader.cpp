/*
 * Reads media files back through FFmpeg's libavformat, libavcodec and libswscale, so tests can
 * check what an export produced. readVideoFacts copies each video and audio stream's codec,
 * profile, format, size, rate and length into VideoFacts, after a raw scan of the file head for
 * "moov" before "mdat". forEachFrame, decodeAllFrames and decodeSound share decodeStream, which
 * picks the best stream of one type, feeds its packets to a decoder and hands every decoded frame
 * to a callback. Input owns the opened container for the length of one call, and psnr compares two
 * pictures.
 */
#include "videoreader.h"

#include <cmath>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace velmix::test {

namespace {

// Owns the demuxer context of one call; the destructor closes it on every return path, including
// after a failed open, where libavformat leaves the pointer null.
struct Input {
    AVFormatContext* format = nullptr;
    ~Input() { avformat_close_input(&format); }
    bool open(const QString& path) {
        // True only when the header opens and the stream details can be probed; encodeName gives
        // the path in the local file-system encoding.
        return avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr,
                                   nullptr) >= 0 &&
               avformat_find_stream_info(format, nullptr) >= 0;
    }
};

// An unknown duration counts as 0 seconds; otherwise ticks are multiplied by the time base, so
// 180000 ticks at 1/90000 give 2.0.
double seconds(int64_t duration, AVRational base) {
    return duration == AV_NOPTS_VALUE ? 0 : double(duration) * av_q2d(base);
}

// Decodes every frame of one stream, handing each to `take`.
template <typename Take> void decodeStream(Input& in, AVMediaType type, Take take) {
    const AVCodec* decoder = nullptr;
    // With no stream of this type, or no decoder for it, nothing is decoded and `take` is never
    // called.
    const int index = av_find_best_stream(in.format, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, in.format->streams[index]->codecpar);
    codec->thread_count = 0; // as many as the machine has
    if (avcodec_open2(codec, decoder, nullptr) < 0) {
        avcodec_free_context(&codec);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet can give zero or several frames, so receiving goes on until the decoder wants
    // more input; each frame is unreferenced after `take`, so `take` must copy whatever it keeps.
    auto drain = [&] {
        while (avcodec_receive_frame(codec, frame) >= 0) {
            take(codec, frame);
            av_frame_unref(frame);
        }
    };
    // Packets of other streams are skipped, and a packet the decoder refuses is dropped without
    // draining.
    while (av_read_frame(in.format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet starts draining, so frames the decoder still holds come out in this last pass.
    avcodec_send_packet(codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
}

} // namespace

VideoFacts readVideoFacts(const QString& path) {
    VideoFacts facts;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Only the first MiB is searched, as plain bytes rather than parsed boxes: a file with
        // neither word there, or with "mdat" first, counts as not index-first.
        const QByteArray head = file.read(1 << 20);
        const qsizetype moov = head.indexOf("moov"), mdat = head.indexOf("mdat");
        facts.videoFirst = moov >= 0 && (mdat < 0 || moov < mdat);
    }
    Input in;
    if (!in.open(path)) {
        facts.error = QStringLiteral("not readable");
        return facts;
    }
    facts.streams = int(in.format->nb_streams);
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        const AVStream* s = in.format->streams[i];
        const AVCodecParameters* p = s->codecpar;
        // When several streams share a type, the last one read overwrites the earlier facts.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            facts.videoCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
            if (const char* profile = avcodec_profile_name(p->codec_id, p->profile))
                facts.profile = QString::fromLatin1(profile);
            if (const char* pix = av_get_pix_fmt_name(AVPixelFormat(p->format)))
                facts.pixelFormat = QString::fromLatin1(pix);
            facts.width = p->width;
            facts.height = p->height;
            facts.fps = av_q2d(s->avg_frame_rate);
            facts.videoSeconds = seconds(s->duration, s->time_base);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            facts.hasAudio = true;
            facts.audioCodec = QString::fromLatin1(avcodec_get_name(p->codec_id));
            facts.sampleRate = p->sample_rate;
            facts.channels = p->ch_layout.nb_channels;
            facts.audioSeconds = seconds(s->duration, s->time_base);
        }
    }
    facts.ok = true;
    return facts;
}

std::vector<QImage> decodeAllFrames(const QString& path) {
    std::vector<QImage> frames;
    forEachFrame(path, [&](qint64, const QImage& image) { frames.push_back(image); });
    return frames;
}

bool forEachFrame(const QString& path, const std::function<void(qint64, const QImage&)>& take,
                  const std::function<bool(qint64)>& wanted) {
    Input in;
    if (!in.open(path))
        return false;
    SwsContext* scaler = nullptr;
    // Counts every decoded frame, wanted or not, so each index matches the frame's place in
    // decoding order.
    qint64 index = 0;
    decodeStream(in, AVMEDIA_TYPE_VIDEO, [&](AVCodecContext*, AVFrame* f) {
        if (wanted && !wanted(index)) {
            take(index++, QImage());
            return;
        }
        // Reuses the scaler while size and source format stay the same; the output keeps the
        // frame's size and only changes to BGRA, whose byte order matches Format_RGB32 on
        // little-endian machines.
        scaler = sws_getCachedContext(scaler, f->width, f->height, AVPixelFormat(f->format),
                                      f->width, f->height, AV_PIX_FMT_BGRA,
                                      SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                      nullptr, nullptr);
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // BT.709 on both sides, limited-range input (0) to full-range RGB (1), with brightness 0
        // and contrast and saturation of 1.0 in 16.16 fixed point.
        sws_setColorspaceDetails(scaler, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
        QImage image(f->width, f->height, QImage::Format_RGB32);
        uint8_t* dst[1] = {image.bits()};
        const int stride[1] = {int(image.bytesPerLine())};
        sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, stride);
        take(index++, image);
    });
    sws_freeContext(scaler);
    return true;
}

std::vector<float> decodeSound(const QString& path) {
    std::vector<float> samples;
    Input in;
    if (!in.open(path))
        return samples;
    decodeStream(in, AVMEDIA_TYPE_AUDIO, [&](AVCodecContext*, AVFrame* f) {
        // Only planar float frames are kept, so any other sample format leaves the result empty;
        // in planar layout data[0] holds the first channel alone.
        if (f->format != AV_SAMPLE_FMT_FLTP)
            return;
        const float* first = reinterpret_cast<const float*>(f->data[0]);
        samples.insert(samples.end(), first, first + f->nb_samples);
    });
    return samples;
}

double psnr(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    // Mean of the squared red, green and blue differences, alpha ignored: one of two pixels off by
    // 10 in red gives 100 / 6 ≈ 16.7, which is about 35.9 dB.
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace velmix::test
