#pragma once
// Exports a project's show as a web show: index.html and a few files (the show's settings and
// order, the effects as WebAssembly, each slide drawn by the shared renderer at the show size,
// the music) that play the show in a browser as the player does. Pictures and the effects are
// stored inside script files, as data, so the page also works opened from disk (file://).
//
//   WebExport job(store, settings);          // throws velmix::Error for an unusable show
//   job.onProgress = [](int done, int total) { ... };
//   bool written = job.run("/home/me/show"); // false when cancelled; throws on failure
#include <atomic>
#include <functional>
#include <memory>
#include <QImage>
#include <QSize>
#include <QString>

namespace velmix {
class ProjectStore;
class TransitionEffect;
} // namespace velmix

namespace velmix::web {

// One page larger than this gets a warning: a browser reads and parses the whole page before
// the show starts, and above it that takes seconds (measured in webshow/NOTES.md).
inline constexpr qint64 kSingleFileWarningBytes = 20'000'000;

struct WebExportSettings {
    // The screen a full-screen show is drawn for; invalid means 1920 x 1080.
    QSize size;
    // PNG pictures (exact pixels) instead of JPEG.
    bool lossless = false;
    // One page holding everything, instead of a folder.
    bool singleFile = false;
    // Where the random effect starts its choices (as the video export's).
    quint32 seed = 1;
    // The size above which a single page is written with a warning.
    qint64 singleFileWarningBytes = kSingleFileWarningBytes;
};

// The JPEG quality of the default export: at a show's size no difference is visible beside the
// original, at about 0.8 of the size of quality 90.
inline constexpr int kJpegQuality = 85;

// A drawn slide as the web show stores it: JPEG at kJpegQuality, or PNG (exact pixels), without
// a colour profile. Shared with the Windows show program. Throws velmix::Error.
QByteArray encodeSlidePicture(const QImage& image, bool lossless);

class WebExport {
public:
    // Takes a copy of the project. Throws velmix::Error when the show cannot be exported.
    WebExport(const ProjectStore& store, const WebExportSettings& settings);
    ~WebExport();
    WebExport(const WebExport&) = delete;
    WebExport& operator=(const WebExport&) = delete;

    QSize showSize() const { return showSize_; }
    int slideCount() const { return slideCount_; }

    // Steps done and in all (a slide, a music file); called on run's thread.
    std::function<void(int done, int total)> onProgress;
    // One line naming the file, for a slide without its picture or music left out.
    std::function<void(const QString&)> onWarning;

    // Writes the show to `target` (a folder, or the page with singleFile). Returns false,
    // leaving nothing new, when cancelled; throws velmix::Error, leaving nothing new, when it
    // fails. An older web show at the target is replaced only once the new one is complete.
    bool run(const QString& target);
    // Ends a running export soon; safe from any thread.
    void cancel() { cancelled_ = true; }

private:
    struct Job;
    void warn(const QString& line);

    std::unique_ptr<ProjectStore> store_;
    WebExportSettings settings_;
    std::unique_ptr<TransitionEffect> effect_;
    QSize showSize_;
    int slideCount_ = 0;
    std::atomic<bool> cancelled_{false};
};

} // namespace velmix::web
