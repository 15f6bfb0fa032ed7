/*
 * Plays the tracks one after another for exactly rules.length samples, opening each through the
 * opener. It moves to the next track when one ends or, with sync on, at each slide change. Where
 * no track plays it writes silence, and it fades out over the last rules.fade samples. A track
 * that cannot be opened or gives nothing counts toward emptyEnds_, which ends the search once
 * every track has failed in a row, so looping cannot spin forever.
 */
#include "export/soundtrack.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace velmix::video {

Soundtrack::Soundtrack(const MusicRules& rules, TrackOpener open)
    : rules_(rules), open_(std::move(open)) {
    // At most half the length; for example, a length of 96000 with a fade of 60000 gets a fade of
    // 48000.
    rules_.fade = std::clamp<qint64>(rules_.fade, 0, rules_.length / 2);
    // Without "Synchronize" the first track starts with the show; with it, the first slide
    // starts it.
    if (!rules_.sync && rules_.trackCount > 0) {
        index_ = 0;
        current_ = open_(0);
        // nextTrack() then searches from track 0 onward.
        if (!current_) {
            index_ = -1;
            nextTrack();
        }
    }
}

Soundtrack::~Soundtrack() = default;

void Soundtrack::nextTrack() {
    current_.reset();
    currentGave_ = false;
    while (rules_.trackCount > 0 && emptyEnds_ < rules_.trackCount) {
        // The guard keeps the increment from overflowing.
        if (index_ < INT_MAX)
            ++index_;
        if (index_ >= rules_.trackCount && rules_.loop)
            index_ = 0;
        if (index_ < 0 || index_ >= rules_.trackCount)
            return; // past the end without looping: silence
        current_ = open_(index_);
        if (current_)
            return;
        ++emptyEnds_; // cannot be played: passed over at once
    }
}

int Soundtrack::read(float* left, float* right, int count) {
    int produced = 0;
    while (produced < count && position_ < rules_.length) {
        const bool changeAhead = rules_.sync && nextChange_ < rules_.changes.size();
        // Each change reached starts the next track and clears the run of failed tracks.
        if (changeAhead && rules_.changes[nextChange_] <= position_) {
            ++nextChange_;
            emptyEnds_ = 0;
            nextTrack();
            continue;
        }
        // The smallest of the room left in the buffer, the samples left in the show and, with sync
        // on, the samples until the next change, so a track switch lands exactly on a change.
        qint64 limit = std::min<qint64>(count - produced, rules_.length - position_);
        if (changeAhead)
            limit = std::min(limit, rules_.changes[nextChange_] - position_);
        int n = 0;
        if (current_) {
            n = current_->read(left + produced, right + produced, int(limit));
            currentGave_ = currentGave_ || n > 0;
            // A short read means the track has ended; only a track that gave no sample in any read
            // counts as an empty end.
            if (n < limit) {
                // The track has ended: the next one starts at once.
                emptyEnds_ = currentGave_ ? 0 : emptyEnds_ + 1;
                nextTrack();
            }
        } else {
            n = int(limit);
            std::memset(left + produced, 0, size_t(n) * sizeof(float));
            std::memset(right + produced, 0, size_t(n) * sizeof(float));
        }
        applyFade(left + produced, right + produced, position_, n);
        produced += n;
        position_ += n;
    }
    return produced;
}

// The gain falls from 1 at the fade's first sample to 1/fade at the last; for example, with length
// 100 and fade 10, sample 90 gets 1.0 and sample 99 gets 0.1. With a zero fade the loop starts at
// `count` and never divides.
void Soundtrack::applyFade(float* left, float* right, qint64 first, int count) const {
    const qint64 fadeStart = rules_.length - rules_.fade;
    for (int i = int(std::clamp<qint64>(fadeStart - first, 0, count)); i < count; ++i) {
        const float gain = float(rules_.length - (first + i)) / float(rules_.fade);
        left[i] *= gain;
        right[i] *= gain;
    }
}

} // namespace velmix::video
