#pragma once
// Exports a project's show as an MP4 video: the slides drawn by the shared renderer, the
// project's transition (or a slide's own) at every change, and the play list mixed by the player's
// rules into one AAC track. Frames are encoded while they are drawn (a thread draws the frames
// ahead of the encoder, another decodes the next slide's picture) and the file is written beside
// its target and renamed over it when complete.
//
//   VideoExport job(store, settings);            // throws velmix::Error for unusable settings
//   job.onProgress = [](qint64 done, qint64 total) { ... };
//   job.onWarning = [](const QString& line) { ... };
//   bool written = job.run("/home/me/show.mp4"); // false when cancelled; throws on failure
#include "export/exportsettings.h"
#include "export/timeline.h"
#include "export/videowriter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <QString>
#include <QStringList>

namespace velmix {
class ProjectStore;
class ShowChanges;
class TransitionEffect;
} // namespace velmix

namespace velmix::video {

// The encoder's settings for the frames of `timeline` exported with `settings`, without sound
// (the export adds it when there is music): what the benchmarks' references encode with too.
VideoFormat encoderFormat(const Timeline& timeline, const ExportSettings& settings);

class VideoExport {
public:
    // Takes a copy of the project, so its owner may go on changing it while the export runs.
    // Throws velmix::Error when the settings or the show cannot be exported.
    VideoExport(const ProjectStore& store, const ExportSettings& settings);
    ~VideoExport();
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    const Timeline& timeline() const { return timeline_; }
    // The project's effect, run at every change into a slide without its own; null for cuts.
    const TransitionEffect* effect() const;

    // Frames encoded so far and in all; called on run's thread for the first frame, then about
    // ten times a second, and once at the end.
    std::function<void(qint64 done, qint64 total)> onProgress;
    // One line naming the file, for a slide shown without its picture or a music file left out;
    // called on any of the export's threads, one call at a time.
    std::function<void(const QString&)> onWarning;

    // Writes the video to `target`. Returns false, leaving no file, when cancelled; throws
    // velmix::Error (one line naming the file), leaving no file, when it fails.
    bool run(const QString& target);
    // Ends a running export as soon as the frame in hand is done; safe from any thread.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    // The play-list files that can be played, in order (run reports the others as warnings).
    QStringList playableMusic();

private:
    void warn(const QString& line);

    std::unique_ptr<ProjectStore> store_;
    ExportSettings settings_;
    std::unique_ptr<ShowChanges> changes_;
    Timeline timeline_;
    std::atomic<bool> cancelled_{false};
    std::mutex warningMutex_;
};

} // namespace velmix::video
