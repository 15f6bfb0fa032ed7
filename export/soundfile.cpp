/*
 * Opens a sound file with libavformat and decodes its best audio stream with libavcodec. Each
 * decoded frame is resampled with libswresample to planar float stereo at kSampleRate and put into
 * an audio fifo. read() takes samples from the fifo and calls decodeMore() whenever it is empty;
 * decodeMore() feeds the decoder packet by packet until samples appear or everything is drained. A
 * failure part way through keeps the first reason in error_ and sets both end flags, so later
 * reads return only what is already buffered.
 */
#include "export/soundfile.h"

#include "store/errors.h"

#include <algorithm>
#include <QFileInfo>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace velmix::video {

QString ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The packet and the frame are allocated once and reused for every decode step; each is
// unreferenced after use, so the next call gets it empty.
struct SoundFile::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    bool inputDone = false;         // the demuxer has no more packets (or failed)
    bool drained = false;           // the decoder and the resampler have given everything
    // Scratch space for swr_convert's output before it goes into the fifo; it only grows, to the
    // largest capacity seen so far.
    std::vector<float> left, right; // one frame's resampled sound, reused

    ~Impl() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

// The most a single decoded frame may resample to before it is refused as implausible.
constexpr int kMaxFrameSamples = 1 << 20;

} // namespace

SoundFile::SoundFile(const QString& path) : d(std::make_unique<Impl>()), path_(path) {
    // The library's own chatter stays out of the programs' output (a show built from music the
    // library only half recognises is no reason for a line); failures come back as errors.
    av_log_set_level(AV_LOG_QUIET);
    // Throwing here destroys `d`, whose destructor frees whatever was opened so far, so no failure
    // path needs cleanup of its own.
    auto failOpen = [&](const QString& why) {
        throw Error(
            QStringLiteral("cannot read the music file %1: %2").arg(path, why).toStdString());
    };
    // Checked first so that a missing path gets a plain message instead of the library's error
    // text.
    if (!QFileInfo(path).isFile())
        failOpen(QStringLiteral("no such file"));
    int rc = avformat_open_input(&d->format, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (rc < 0)
        failOpen(ffmpegError(rc));
    rc = avformat_find_stream_info(d->format, nullptr);
    if (rc < 0)
        failOpen(ffmpegError(rc));
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (d->stream < 0 || !decoder)
        failOpen(QStringLiteral("it holds no sound"));
    d->codec = avcodec_alloc_context3(decoder);
    if (!d->codec)
        failOpen(QStringLiteral("out of memory"));
    avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar);
    rc = avcodec_open2(d->codec, decoder, nullptr);
    if (rc < 0)
        failOpen(ffmpegError(rc));
    // The resampler's input is built from these two values, so neither may be zero or negative.
    if (d->codec->sample_rate <= 0 || d->codec->ch_layout.nb_channels <= 0)
        failOpen(QStringLiteral("its sound format is not readable"));

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in;
    // A layout with no channel order is replaced by the default layout for its channel count, so
    // the resampler knows which channel is which; for example, two channels become stereo.
    if (d->codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, d->codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &d->codec->ch_layout);
    // Output is planar float stereo at kSampleRate, whatever the input is; for example, 44100 Hz
    // mono becomes 48000 Hz stereo.
    rc = swr_alloc_set_opts2(&d->resampler, &stereo, AV_SAMPLE_FMT_FLTP, kSampleRate, &in,
                             d->codec->sample_fmt, d->codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (rc < 0 || swr_init(d->resampler) < 0)
        failOpen(QStringLiteral("its sound format cannot be converted"));
    // Room for 4096 samples per channel to begin with; decodeMore grows it before each write.
    d->fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4096);
    if (!d->fifo)
        failOpen(QStringLiteral("out of memory"));
}

SoundFile::~SoundFile() = default;

// Only the first reason is kept. Setting both flags stops decodeMore's loop, but samples already
// in the fifo can still be read.
void SoundFile::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = QStringLiteral("the music file %1 breaks off: %2").arg(path_, why);
    d->inputDone = true;
    d->drained = true;
}

// Decodes until some samples are in the fifo or the sound has ended. Returns false at the end.
bool SoundFile::decodeMore() {
    // Runs only while the fifo is empty, so each call decodes only until the first resampled batch
    // lands.
    while (av_audio_fifo_size(d->fifo) == 0 && !d->drained) {
        int rc = avcodec_receive_frame(d->codec, d->frame);
        if (rc == AVERROR(EAGAIN)) {
            // Once input is done, a null packet puts the decoder into draining, so receive
            // eventually returns end of file.
            if (d->inputDone) {
                avcodec_send_packet(d->codec, nullptr);
                continue;
            }
            rc = av_read_frame(d->format, d->packet);
            // A read error other than end of file ends the sound through fail(), whose drained
            // flag stops the loop; a plain end starts the decoder's flush.
            if (rc < 0) {
                if (rc != AVERROR_EOF)
                    fail(ffmpegError(rc));
                d->inputDone = true;
                avcodec_send_packet(d->codec, nullptr);
                continue;
            }
            // Packets of the file's other streams are dropped unread.
            if (d->packet->stream_index == d->stream) {
                rc = avcodec_send_packet(d->codec, d->packet);
                // A damaged packet is skipped, as players do; the next one decodes again.
                if (rc < 0 && rc != AVERROR_INVALIDDATA && rc != AVERROR(EAGAIN))
                    fail(ffmpegError(rc));
            }
            av_packet_unref(d->packet);
            continue;
        }
        uint8_t* planes[2] = {};
        int capacity = 0;
        // The decoder has given everything; this last pass flushes the samples the resampler still
        // holds, and drained ends the loop afterwards.
        if (rc == AVERROR_EOF) {
            // The resampler's tail.
            d->drained = true;
            capacity = int(swr_get_out_samples(d->resampler, 0));
        } else if (rc < 0) {
            if (rc == AVERROR_INVALIDDATA)
                continue;
            fail(ffmpegError(rc));
            break;
        } else {
            // An upper bound on the output for this frame plus what the resampler holds; for
            // example, 1152 samples at 44100 Hz give about 1254 at 48000 Hz, plus the buffered
            // delay.
            capacity = int(swr_get_out_samples(d->resampler, d->frame->nb_samples));
        }
        if (capacity <= 0) {
            av_frame_unref(d->frame);
            continue;
        }
        // kMaxFrameSamples is 1048576 per channel; a frame that claims more is refused before any
        // memory is grown for it.
        if (capacity > kMaxFrameSamples) {
            av_frame_unref(d->frame);
            fail(QStringLiteral("a frame of %1 samples is too large").arg(capacity));
            break;
        }
        // The fifo is grown to take all of `capacity`, so the write below has room for whatever
        // swr_convert makes.
        if (av_audio_fifo_realloc(d->fifo, av_audio_fifo_size(d->fifo) + capacity) < 0) {
            fail(QStringLiteral("out of memory"));
            break;
        }
        if (d->left.size() < size_t(capacity)) {
            d->left.resize(size_t(capacity));
            d->right.resize(size_t(capacity));
        }
        planes[0] = reinterpret_cast<uint8_t*>(d->left.data());
        planes[1] = reinterpret_cast<uint8_t*>(d->right.data());
        const bool tail = rc == AVERROR_EOF;
        const int made = tail ? swr_convert(d->resampler, planes, capacity, nullptr, 0)
                              : swr_convert(d->resampler, planes, capacity,
                                            const_cast<const uint8_t**>(d->frame->extended_data),
                                            d->frame->nb_samples);
        // The frame is released before the result is checked, so neither path keeps its data.
        av_frame_unref(d->frame);
        if (made < 0) {
            fail(ffmpegError(made));
            break;
        }
        void* data[2] = {d->left.data(), d->right.data()};
        // Only `made` samples are written, which may be fewer than `capacity`.
        av_audio_fifo_write(d->fifo, data, made);
    }
    return av_audio_fifo_size(d->fifo) > 0;
}

// Each pass takes up to the rest of `count` from the fifo, and decodeMore refills it when it is
// empty; fewer than `count` come back only when the sound has ended or broken off.
int SoundFile::read(float* left, float* right, int count) {
    int filled = 0;
    while (filled < count && decodeMore()) {
        void* data[2] = {left + filled, right + filled};
        filled += av_audio_fifo_read(d->fifo, data, count - filled);
    }
    return filled;
}

} // namespace velmix::video
