/*
 * Runs one export. The constructor copies the project and builds the timeline from each slide's
 * change duration. run draws frames on a second thread into a bounded queue, and the calling
 * thread encodes them, bringing the music's samples up to each frame's start as it goes. The
 * soundtrack uses only the music files that open; a track that fails later is passed over with a
 * warning. The partial output is committed only after every frame and the sound are written and
 * the writer is finished. Warnings from both threads pass through one mutex.
 */
#include "export/videoexport.h"

#include "export/partialfile.h"
#include "export/slideframes.h"
#include "export/soundfile.h"
#include "export/soundtrack.h"
#include "export/videowriter.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <exception>
#include <QElapsedTimer>
#include <thread>
#include <vector>

namespace velmix::video {

namespace {

// Frames drawn ahead of the encoder at most: enough to keep both busy, little memory.
constexpr size_t kQueuedFrames = 4;
// Sound handed to the encoder in pieces of this many samples.
constexpr int kAudioChunk = 4096;
// Progress is reported at most this often, besides the first frame and the end.
constexpr qint64 kProgressIntervalMs = 100;

} // namespace

// Copies only what the encoder needs; audio stays off here and run switches it on when there is
// music.
VideoFormat encoderFormat(const Timeline& timeline, const ExportSettings& settings) {
    VideoFormat format;
    format.size = timeline.videoSize;
    format.fps = timeline.fps;
    format.quality = settings.quality;
    format.preset = settings.preset;
    format.keyframeSeconds = settings.keyframeSeconds;
    format.encoderParams = settings.encoderParams;
    return format;
}

VideoExport::VideoExport(const ProjectStore& store, const ExportSettings& settings)
    : store_(std::make_unique<ProjectStore>()), settings_(settings) {
    // The libraries' own chatter stays out of the program's output; failures come back as
    // return codes, which become the export's one-line errors.
    av_log_set_level(AV_LOG_QUIET);
    // Copied through its saved bytes, so later changes to the caller's project do not reach the
    // export.
    store_->loadFromBytes(store.saveToBytes());
    store_->setFileName(store.fileName());
    changes_ = std::make_unique<ShowChanges>(
        *store_, schema::read(*store_, schema::kGlobal, schema::ImageList));
    // The seed is set before makeTimeline below asks changes_ for each slide's change duration.
    changes_->setSeed(settings.seed);
    timeline_ = makeTimeline(*store_, settings_, [this](const QByteArray& section) {
        return changes_->milliseconds(section);
    });
}

const TransitionEffect* VideoExport::effect() const {
    return changes_->project();
}

VideoExport::~VideoExport() = default;

// The lock makes calls from the drawing thread and run's thread reach onWarning one at a time.
void VideoExport::warn(const QString& line) {
    std::lock_guard lock(warningMutex_);
    if (onWarning)
        onWarning(line);
}

// Opens each listed file once only to test it; a file that throws is dropped, so indices into the
// result count only playable files.
QStringList VideoExport::playableMusic() {
    QStringList playable;
    for (const QByteArray& entry : schema::read(*store_, schema::kGlobal, schema::Music)) {
        const QString path = QString::fromUtf8(entry);
        try {
            SoundFile probe(path);
            playable << path;
        } catch (const Error& e) {
            // Left out, as the player leaves it out; the others keep their order.
            warn(QString::fromUtf8(e.what()) + QStringLiteral("; left out"));
        }
    }
    return playable;
}

bool VideoExport::run(const QString& target) {
    // Cleared at the start, so a cancel made before run does not stop this run.
    cancelled_ = false;
    PartialFile partial(target);

    // Drawing on a thread of its own, started first: the first picture is decoded while the
    // music is looked at and the encoder starts. Encoding here.
    FrameQueue queue(kQueuedFrames);
    SlideFrames frames(*store_, timeline_, *changes_);
    frames.onWarning = [this](const QString& line) { warn(line); };
    std::exception_ptr drawingError;
    // An exception from drawing is kept in drawingError and the queue closed, so the encoding
    // loop's pop ends and the error is rethrown on run's thread.
    std::thread drawing([&] {
        try {
            frames.run(queue, cancelled_);
        } catch (...) {
            drawingError = std::current_exception();
            queue.close();
        }
        queue.finish();
    });
    // However run ends, the drawing stops before what it draws into goes.
    struct StopDrawing {
        FrameQueue& queue;
        std::thread& thread;
        // Runs on every exit from run, the throws included; on the normal path the thread is
        // already joined and joinable() is false.
        ~StopDrawing() {
            queue.close();
            if (thread.joinable())
                thread.join();
        }
    } stopDrawing{queue, drawing};

    const QStringList music = playableMusic();

    MusicRules rules;
    rules.trackCount = int(music.size());
    rules.loop = schema::read(*store_, schema::kGlobal, schema::MusicLoop);
    rules.sync = schema::read(*store_, schema::kGlobal, schema::Synchronize);
    for (const SlideSpan& span : timeline_.slides)
        rules.changes.push_back(timeline_.sampleAt(span.start, kSampleRate));
    rules.length = timeline_.sampleAt(timeline_.frameCount(), kSampleRate);
    // A track that cannot be opened now is reported and returned as null, which the soundtrack
    // passes over like an ended track.
    Soundtrack soundtrack(rules, [this, &music](int index) -> std::unique_ptr<SoundSource> {
        try {
            return std::make_unique<SoundFile>(music[index]);
        } catch (const Error& e) {
            warn(QString::fromUtf8(e.what()));
            return nullptr;
        }
    });

    VideoFormat format = encoderFormat(timeline_, settings_);
    // With no playable file the video has no sound stream, and writeSoundUntil writes nothing.
    format.audio = !music.isEmpty();
    VideoWriter writer(partial.descriptor(), target, format);

    const qint64 total = timeline_.frameCount();
    std::vector<float> left(kAudioChunk), right(kAudioChunk);
    // Brings the sound up to the sample where `frame` starts, in chunks of at most kAudioChunk; a
    // read of 0 means the soundtrack has reached the video's end.
    auto writeSoundUntil = [&](qint64 frame) {
        const qint64 until = timeline_.sampleAt(frame, kSampleRate);
        while (format.audio && soundtrack.position() < until) {
            const int n =
                soundtrack.read(left.data(), right.data(),
                                int(std::min<qint64>(kAudioChunk, until - soundtrack.position())));
            if (n <= 0)
                break;
            writer.writeAudio(left.data(), right.data(), n);
        }
    };

    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 done = 0;
    while (std::optional<QueuedFrame> item = queue.pop()) {
        // A queued frame stands for `repeat` identical frames; each copy is encoded separately,
        // and cancellation is checked between copies.
        for (qint64 r = 0; r < item->repeat && !cancelled_; ++r) {
            item->frame->pict_type = r == 0 && item->keyFrame && settings_.stillKeyFrames
                                         ? AV_PICTURE_TYPE_I
                                         : AV_PICTURE_TYPE_NONE;
            writer.writeVideo(item->frame.get());
            ++done;
            // Sound is kept level with the pictures after every frame, so both streams advance
            // together.
            writeSoundUntil(done);
            // The first frame always reports; the last frame is skipped because the call after the
            // loop reports total.
            if (onProgress && done < total &&
                (done == 1 || sinceProgress.elapsed() >= kProgressIntervalMs)) {
                onProgress(done, total);
                sinceProgress.restart();
            }
        }
        if (cancelled_)
            break;
    }
    // Needed when the loop stopped early on cancellation, before the drawing thread had finished.
    queue.close();
    drawing.join();
    // A drawing failure is reported before cancellation or a short frame count.
    if (drawingError)
        std::rethrow_exception(drawingError);
    if (cancelled_)
        return false;
    // Fewer frames than the timeline without an error or a cancel is still a failure, so no short
    // video is committed.
    if (done != total)
        throw Error(QStringLiteral("cannot write %1: %2 of %3 frames were made")
                        .arg(target, QString::number(done), QString::number(total))
                        .toStdString());
    // The sound after the last frame's start; the soundtrack's own length stops it at the video's
    // end.
    writeSoundUntil(total);
    writer.finish();
    // Only now does the written file take the target's place.
    partial.commit();
    if (onProgress)
        onProgress(total, total);
    return true;
}

} // namespace velmix::video
