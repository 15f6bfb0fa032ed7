/*
 * Keeps one entry for each slide section and box size, each holding a future on a worker pool.
 * prefetch queues a decode unless a matching entry exists. take waits for a matching entry, or
 * else decodes on the calling thread and stores the finished result. retain drops entries of other
 * slides and parks any still running, so the destructor can wait for every decode that reads the
 * store. Errors travel as message strings and are thrown again by take.
 */
#include "slidepicturecache.h"

#include "store/errors.h"

#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

namespace velmix {

SlidePictureCache::SlidePictureCache(const ProjectStore& store, QString programDir)
    : store_(store), programDir_(std::move(programDir)) {
    // Pictures ahead decode side by side, one per core.
    pool_.setMaxThreadCount(2);
}

SlidePictureCache::~SlidePictureCache() {
    // Both lists are waited on, because every queued decode captures this and reads store_.
    for (Entry& e : entries_)
        e.future.waitForFinished();
    for (QFuture<Result>& f : draining_)
        f.waitForFinished();
}

bool SlidePictureCache::sameDecode(const render::PictureBox& a, const render::PictureBox& b) {
    // The decode depends on how large the box draws the picture, not on where the box is.
    return a.bounds.size() == b.bounds.size() && a.center == b.center &&
           a.proportional == b.proportional && a.stretch == b.stretch;
}

SlidePictureCache::Result SlidePictureCache::decode(const QByteArray& section,
                                                    const render::PictureBox& box) const {
    // The exception becomes a message carried in the Result, for take to throw again on the
    // caller's thread.
    try {
        return {render::loadSlidePicture(store_, section, box, programDir_), QString()};
    } catch (const std::exception& e) {
        return {render::SlidePicture(), QString::fromUtf8(e.what())};
    }
}

void SlidePictureCache::prefetch(const QByteArray& section, const render::PictureBox& box) {
    for (const Entry& e : entries_)
        if (e.section == section && sameDecode(e.box, box))
            return;
    Entry entry{section, box, {}};
    entry.future = QtConcurrent::run(&pool_, [this, section, box] { return decode(section, box); });
    entries_.push_back(std::move(entry));
}

render::SlidePicture SlidePictureCache::take(const QByteArray& section,
                                             const render::PictureBox& box) {
    Result result;
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.section == section && sameDecode(e.box, box);
    });
    if (it != entries_.end()) {
        ++hits_;
        // result() blocks until a decode still under way has finished.
        result = it->future.result();
    } else {
        ++misses_;
        result = decode(section, box);
        // A failed decode is stored as well, so a second take with the same slide and box size
        // throws again without decoding again.
        entries_.push_back(Entry{section, box, QtFuture::makeReadyFuture(result)});
    }
    if (!result.error.isEmpty())
        throw Error(result.error.toStdString());
    return result.picture;
}

bool SlidePictureCache::isIdle() const {
    return std::all_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.future.isFinished(); });
}

void SlidePictureCache::retain(const QList<QByteArray>& sections) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Any entry of a kept section stays, whatever its box.
        if (sections.contains(it->section)) {
            ++it;
            continue;
        }
        // A decode under way cannot be called off; it finishes on its own, unwaited for.
        if (!it->future.isFinished())
            draining_.push_back(it->future);
        it = entries_.erase(it);
    }
    // Parked futures that have finished are dropped here, so the list only holds decodes still
    // running.
    draining_.erase(std::remove_if(draining_.begin(), draining_.end(),
                                   [](const QFuture<Result>& f) { return f.isFinished(); }),
                    draining_.end());
}

} // namespace velmix
