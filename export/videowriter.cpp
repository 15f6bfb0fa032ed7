/*
 * Wraps FFmpeg's encoders and MP4 muxer behind VideoWriter. The constructor sets up libx264 and,
 * when asked, AAC, directs the muxer's output to the given descriptor and writes the header, so
 * any setup failure throws before a frame is taken. Pictures are encoded one at a time with
 * consecutive pts. Sound goes into a FIFO and is cut into frames of the encoder's size. Every
 * packet is rescaled to its stream's time base and written interleaved. finish drains both
 * encoders, writes the trailer and closes the output; Impl's destructor frees whatever was made,
 * even after a constructor that threw.
 */
#include "export/videowriter.h"

#include "export/descriptorio.h"
#include "export/soundfile.h"
#include "export/soundsource.h"
#include "store/errors.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace velmix::video {

namespace {

// 160 kbit/s for the stereo AAC track.
constexpr int kAudioBitRate = 160000;

} // namespace

// Owns every FFmpeg object of one file; all but the packet start null and are created step by step
// in the constructor.
struct VideoWriter::Impl {
    QString shownName;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = av_packet_alloc();
    // Pts counters in each encoder's time base: frames for video, samples for audio.
    qint64 nextVideoPts = 0;
    qint64 nextAudioPts = 0;
    bool headerWritten = false;
    bool finished = false;

    ~Impl() {
        av_packet_free(&packet);
        av_frame_free(&audioFrame);
        if (fifo)
            av_audio_fifo_free(fifo);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            closeDescriptorIo(&format->pb);
            avformat_free_context(format);
        }
    }

    // Every error reads "cannot write <shown name>: <what>: <FFmpeg's text for the code>".
    [[noreturn]] void fail(const QString& what, int code) const {
        throw Error(QStringLiteral("cannot write %1: %2: %3")
                        .arg(shownName, what, ffmpegError(code))
                        .toStdString());
    }

    // Sends one frame (or, with null, the end) and writes every packet the encoder has ready.
    void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        // A null frame puts the encoder into draining, after which the loop below runs until
        // AVERROR_EOF.
        int rc = avcodec_send_frame(codec, frame);
        if (rc < 0)
            fail(QStringLiteral("encoding failed"), rc);
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder needs more input before its next packet; EOF means it is
            // fully drained.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return;
            if (rc < 0)
                fail(QStringLiteral("encoding failed"), rc);
            // Packets carry the codec's time base (1/fps or 1/sample rate); the muxer may change
            // the stream's time base when writing the header, so each packet is converted.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The interleaved write buffers packets so the two streams go into the file in time
            // order.
            rc = av_interleaved_write_frame(format, packet);
            if (rc < 0)
                fail(QStringLiteral("writing failed"), rc);
        }
    }

    void encodeAudioFrames(bool flushAll) {
        // The encoder's required frame length, or 1024 when it reports 0.
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        // Normally only whole frames are taken, leaving the rest for the next write; flushAll also
        // sends the short last one. With a frame size of 1024, 4100 samples make four frames and
        // leave 4 behind.
        while (av_audio_fifo_size(fifo) >= frameSize ||
               (flushAll && av_audio_fifo_size(fifo) > 0)) {
            const int n = std::min(frameSize, av_audio_fifo_size(fifo));
            // Each frame gets fresh buffers, so data the encoder still references is never
            // overwritten.
            av_frame_unref(audioFrame);
            audioFrame->nb_samples = n;
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            int rc = av_frame_get_buffer(audioFrame, 0);
            if (rc < 0)
                fail(QStringLiteral("out of memory"), rc);
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->data), n);
            // Audio pts count samples, matching the 1/sample-rate time base.
            audioFrame->pts = nextAudioPts;
            nextAudioPts += n;
            encode(audio, audioStream, audioFrame);
        }
    }
};

VideoWriter::VideoWriter(int descriptor, const QString& shownName, const VideoFormat& f)
    : d(std::make_unique<Impl>()) {
    d->shownName = shownName;
    // The muxer is chosen by the name mp4 with no file name; output is attached through the
    // descriptor later.
    int rc = avformat_alloc_output_context2(&d->format, nullptr, "mp4", nullptr);
    if (rc < 0 || !d->format)
        d->fail(QStringLiteral("no MP4 writer"), rc);

    // Pictures.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        d->fail(QStringLiteral("no H.264 encoder (libx264)"), AVERROR_ENCODER_NOT_FOUND);
    d->videoStream = avformat_new_stream(d->format, nullptr);
    d->video = avcodec_alloc_context3(h264);
    if (!d->videoStream || !d->video)
        d->fail(QStringLiteral("out of memory"), AVERROR(ENOMEM));
    AVCodecContext* v = d->video;
    v->width = f.size.width();
    v->height = f.size.height();
    // The frames passed to writeVideo must already be in this format; nothing here converts them.
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    // With a time base of 1/fps, each frame's pts simply counts frames.
    v->time_base = AVRational{1, f.fps};
    v->framerate = AVRational{f.fps, 1};
    v->sample_aspect_ratio = AVRational{1, 1};
    // The keyframe interval in frames: 2 s at 30 fps gives 60, kept at least 1.
    v->gop_size = std::max(1, f.keyframeSeconds * f.fps);
    v->color_primaries = AVCOL_PRI_BT709;
    v->color_trc = AVCOL_TRC_BT709;
    v->colorspace = AVCOL_SPC_BT709;
    v->color_range = AVCOL_RANGE_MPEG;
    // When the muxer asks for it, the codec headers go into extradata rather than into the stream.
    if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", f.preset.constData(), 0);
    av_dict_set(&options, "profile", "high", 0); // what phones, televisions and browsers play
    // x264's constant rate factor: lower numbers mean higher quality and larger files.
    av_dict_set_int(&options, "crf", f.quality, 0);
    if (!f.encoderParams.isEmpty())
        av_dict_set(&options, "x264-params", f.encoderParams.constData(), 0);
    // Options the encoder did not use stay in the dictionary and are freed here either way.
    rc = avcodec_open2(v, h264, &options);
    av_dict_free(&options);
    if (rc < 0)
        d->fail(QStringLiteral("the H.264 encoder does not start"), rc);
    // Stream parameters are copied only after opening, once the encoder has filled in its
    // extradata.
    avcodec_parameters_from_context(d->videoStream->codecpar, v);
    d->videoStream->time_base = v->time_base;
    d->videoStream->avg_frame_rate = v->framerate;

    // Sound.
    if (f.audio) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            d->fail(QStringLiteral("no AAC encoder"), AVERROR_ENCODER_NOT_FOUND);
        d->audioStream = avformat_new_stream(d->format, nullptr);
        d->audio = avcodec_alloc_context3(aac);
        if (!d->audioStream || !d->audio)
            d->fail(QStringLiteral("out of memory"), AVERROR(ENOMEM));
        AVCodecContext* a = d->audio;
        a->sample_fmt = AV_SAMPLE_FMT_FLTP;
        a->sample_rate = kSampleRate;
        a->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        a->bit_rate = kAudioBitRate;
        a->time_base = AVRational{1, kSampleRate};
        if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
            a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        rc = avcodec_open2(a, aac, nullptr);
        if (rc < 0)
            d->fail(QStringLiteral("the AAC encoder does not start"), rc);
        avcodec_parameters_from_context(d->audioStream->codecpar, a);
        d->audioStream->time_base = a->time_base;
        // Two planar float channels with initial room for 4096 samples; writes grow it as needed.
        d->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4 * 1024);
        d->audioFrame = av_frame_alloc();
        if (!d->fifo || !d->audioFrame)
            d->fail(QStringLiteral("out of memory"), AVERROR(ENOMEM));
    }

    // From here on the muxer writes through the descriptor, not by file name.
    rc = writeThroughDescriptor(d->format, descriptor);
    if (rc < 0)
        d->fail(QStringLiteral("out of memory"), rc);
    // The index goes to the front once the file is complete: it plays while it downloads.
    av_dict_set(&options, "movflags", "+faststart", 0);
    // av_dict_free above left options null, so it holds only the movflags entry.
    rc = avformat_write_header(d->format, &options);
    av_dict_free(&options);
    if (rc < 0)
        d->fail(QStringLiteral("the file header cannot be written"), rc);
    d->headerWritten = true;
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::writeVideo(AVFrame* frame) {
    // Pts counts frames from 0, one per call, replacing whatever the caller set.
    frame->pts = d->nextVideoPts++;
    d->encode(d->video, d->videoStream, frame);
}

void VideoWriter::writeAudio(const float* left, const float* right, int count) {
    // Without a sound track the samples are dropped.
    if (!d->audio || count <= 0)
        return;
    // The FIFO takes void* planes and copies the samples out of them.
    void* planes[2] = {const_cast<float*>(left), const_cast<float*>(right)};
    // A short write means the FIFO could not grow.
    if (av_audio_fifo_write(d->fifo, planes, count) < count)
        d->fail(QStringLiteral("out of memory"), AVERROR(ENOMEM));
    // Only whole frames are encoded here; the remainder waits for more samples or for finish.
    d->encodeAudioFrames(false);
}

void VideoWriter::finish() {
    // A second call does nothing.
    if (d->finished)
        return;
    // Video is drained first, then the last partial audio frame is sent and the audio encoder
    // drained, so every packet reaches the muxer before the trailer.
    d->encode(d->video, d->videoStream, nullptr);
    if (d->audio) {
        d->encodeAudioFrames(true);
        d->encode(d->audio, d->audioStream, nullptr);
    }
    // With +faststart, the muxer moves the index to the front of the file here.
    int rc = av_write_trailer(d->format);
    if (rc < 0)
        d->fail(QStringLiteral("the file cannot be completed"), rc);
    // Closing the output can fail as well, and that also fails the file.
    rc = closeDescriptorIo(&d->format->pb);
    if (rc < 0)
        d->fail(QStringLiteral("the file cannot be completed"), rc);
    // Set only after every step has succeeded.
    d->finished = true;
}

qint64 VideoWriter::framesWritten() const {
    // Counts frames handed to the encoder, not packets already in the file.
    return d->nextVideoPts;
}

} // namespace velmix::video
