#pragma once
// Slide pictures decoded ahead of need. The player asks for the pictures of the slides next to
// the one on show; they are decoded on worker threads while the current slide is watched, so a
// step usually finds its picture ready. What is shown does not change: a picture is decoded by
// the same rules whether it was asked for ahead or at the step.
#include "render/slide.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <vector>

namespace velmix {

class ProjectStore;

class SlidePictureCache {
public:
    // `programDir` empty: pictures come from their files (preview); otherwise from the slides'
    // stored data or the files beside the show program (standalone). The store must not change
    // while decodes run, and must outlive the cache.
    SlidePictureCache(const ProjectStore& store, QString programDir);
    // Waits for decodes still running: they read the store.
    ~SlidePictureCache();
    SlidePictureCache(const SlidePictureCache&) = delete;
    SlidePictureCache& operator=(const SlidePictureCache&) = delete;

    // Starts decoding the slide's picture for `box` in the background, unless that is done or
    // under way already.
    void prefetch(const QByteArray& section, const render::PictureBox& box);
    // The slide's picture for `box`: from a decode done or under way (waiting for it to end), or
    // else decoded now. Throws velmix::Error exactly as render::loadSlidePicture does.
    render::SlidePicture take(const QByteArray& section, const render::PictureBox& box);
    // Forgets every picture whose slide is not among `sections`.
    void retain(const QList<QByteArray>& sections);

    // How many pictures were found decoded ahead, and how many had to be decoded at the step.
    int hits() const { return hits_; }
    int misses() const { return misses_; }
    // Whether no decode of a kept picture is running.
    bool isIdle() const;

private:
    struct Result {
        render::SlidePicture picture;
        QString error; // the decoder's message; empty when it succeeded
    };
    struct Entry {
        QByteArray section;
        render::PictureBox box;
        QFuture<Result> future;
    };
    static bool sameDecode(const render::PictureBox& a, const render::PictureBox& b);
    Result decode(const QByteArray& section, const render::PictureBox& box) const;

    const ProjectStore& store_;
    QString programDir_;
    QThreadPool pool_;
    std::vector<Entry> entries_;
    std::vector<QFuture<Result>> draining_; // forgotten while still decoding
    int hits_ = 0;
    int misses_ = 0;
};

} // namespace velmix
