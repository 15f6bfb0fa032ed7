/*
 * Encodes a stereo sine tone into a sound file with FFmpeg. writeEncodedTone() opens a container
 * and an encoder and picks a sample format that putSample() can fill. It then fills frames of the
 * encoder's size and hands each one to encode(), which drains the resulting packets into the
 * muxer. Output owns every FFmpeg object, so each early return frees whatever was allocated so
 * far. Failures come back as text, success as an empty string.
 */
#include "encodedtone.h"

#include <cmath>
#include <memory>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace velmix::test {

namespace {

// Serves as both the sample rate and the time base: one tick per sample, so a frame's pts is the
// index of its first sample.
constexpr int kRate = 44100;

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Output() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// Sends `frame` (null: the end) and writes every packet it gives back.
bool encode(Output& o, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(o.codec, frame) < 0)
        return false;
    for (;;) {
        const int got = avcodec_receive_packet(o.codec, o.packet);
        // EAGAIN means the encoder wants more input, and EOF means the flush with a null frame is
        // complete; either ends this round without error.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // Packets carry time stamps in the codec time base, and the muxer may have chosen another
        // stream time base in avformat_write_header, so the stamps are rescaled.
        av_packet_rescale_ts(o.packet, o.codec->time_base, stream->time_base);
        o.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(o.format, o.packet) < 0)
            return false;
    }
}

// One sample of channel `ch` at `at` into the frame, in the encoder's format.
void putSample(AVFrame* frame, AVSampleFormat fmt, int ch, int i, float v) {
    switch (fmt) {
    case AV_SAMPLE_FMT_FLTP:
        // Planar float keeps one plane per channel, data[ch].
        reinterpret_cast<float*>(frame->data[ch])[i] = v;
        break;
    case AV_SAMPLE_FMT_S16:
        // Interleaved: both channels share data[0], left then right, so sample 3 of the right
        // channel lands at index 7, and a value of 0.5 becomes 16383.
        reinterpret_cast<int16_t*>(frame->data[0])[i * 2 + ch] = int16_t(v * 32767);
        break;
    case AV_SAMPLE_FMT_S32:
        reinterpret_cast<int32_t*>(frame->data[0])[i * 2 + ch] = int32_t(v * 2147483000.0f);
        break;
    default:
        break;
    }
}

} // namespace

QString writeEncodedTone(const QString& path, const char* format, const char* codecName,
                         double seconds, double frequency) {
    Output o;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&o.format, nullptr, format, file.constData()) < 0)
        return QStringLiteral("no container %1").arg(QLatin1String(format));
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec)
        return QStringLiteral("no encoder %1").arg(QLatin1String(codecName));
    AVStream* stream = avformat_new_stream(o.format, nullptr);
    o.codec = avcodec_alloc_context3(codec);
    // The first of the encoder's formats that putSample writes.
    AVSampleFormat fmt = AV_SAMPLE_FMT_NONE;
    // The encoder's list ends at AV_SAMPLE_FMT_NONE; a null list leaves fmt at NONE, and the setup
    // then fails below.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S32) {
            fmt = *f;
            break;
        }
    if (!stream || !o.codec || fmt == AV_SAMPLE_FMT_NONE)
        return QStringLiteral("cannot set up %1").arg(QLatin1String(codecName));
    o.codec->sample_fmt = fmt;
    o.codec->sample_rate = kRate;
    av_channel_layout_default(&o.codec->ch_layout, 2);
    o.codec->bit_rate = 96000;
    o.codec->time_base = AVRational{1, kRate};
    // Containers that need codec headers up front get them in the codec's extradata rather than in
    // the stream.
    if (o.format->oformat->flags & AVFMT_GLOBALHEADER)
        o.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(o.codec, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, o.codec) < 0)
        return QStringLiteral("cannot open %1").arg(QLatin1String(codecName));
    stream->time_base = o.codec->time_base;
    if (avio_open(&o.format->pb, file.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(o.format, nullptr) < 0)
        return QStringLiteral("cannot write %1").arg(path);

    o.frame = av_frame_alloc();
    o.packet = av_packet_alloc();
    // Encoders without a fixed frame size report zero, and then 1024 samples go into each frame.
    const int perFrame = o.codec->frame_size > 0 ? o.codec->frame_size : 1024;
    o.frame->format = fmt;
    o.frame->nb_samples = perFrame;
    o.frame->sample_rate = kRate;
    av_channel_layout_copy(&o.frame->ch_layout, &o.codec->ch_layout);
    if (av_frame_get_buffer(o.frame, 0) < 0)
        return QStringLiteral("no frame");
    // With 0.5 seconds and a frame size of 1024, total is 22050: 21 full frames cover 21504
    // samples, and a last frame holds the remaining 546.
    const int total = int(seconds * kRate);
    for (int start = 0; start < total; start += perFrame) {
        // The encoder may still hold references to the previous frame's buffer, so the frame is
        // made writable before it is refilled.
        if (av_frame_make_writable(o.frame) < 0)
            return QStringLiteral("frame not writable");
        const int n = std::min(perFrame, total - start);
        o.frame->nb_samples = n;
        for (int i = 0; i < n; ++i) {
            const float v =
                0.5f * float(std::sin(2 * M_PI * frequency * double(start + i) / kRate));
            putSample(o.frame, fmt, 0, i, v);
            putSample(o.frame, fmt, 1, i, v);
        }
        o.frame->pts = start;
        if (!encode(o, stream, o.frame))
            return QStringLiteral("encoding failed");
        // Encoders with a fixed frame size take no shorter frame but the last.
        if (n < perFrame)
            break;
    }
    // A null frame flushes the packets the encoder still buffers, and only then is the trailer
    // written.
    if (!encode(o, stream, nullptr) || av_write_trailer(o.format) < 0)
        return QStringLiteral("cannot finish %1").arg(path);
    return QString();
}

} // namespace velmix::test
