#pragma once
// The show's music laid along the video, by the player's rules: the play list in order, one track
// after another (from the start again with "MusicLoop"), or with "Synchronize" the next track
// from its beginning at every slide change, a track that ends early followed at once by the next.
// The sound stops at the end of the last slide with a short fade.
#include "export/soundsource.h"

#include <functional>
#include <memory>
#include <QtGlobal>
#include <vector>

namespace velmix::video {

// Opens track `index` of the play list from its start; null when it cannot be played now (it is
// then passed over like a track that has ended).
using TrackOpener = std::function<std::unique_ptr<SoundSource>(int index)>;

struct MusicRules {
    int trackCount = 0;
    bool loop = true;  // "MusicLoop"
    bool sync = false; // "Synchronize"
    // The samples at which slide changes start, the first slide's (0) included.
    std::vector<qint64> changes;
    qint64 length = 0;         // the video's length in samples
    qint64 fade = kSampleRate; // the closing fade, shortened for a short video
};

class Soundtrack {
public:
    Soundtrack(const MusicRules& rules, TrackOpener open);
    ~Soundtrack();

    // Fills `count` samples of each channel, silence where no track plays; fewer only at the
    // end of the video (0 after it).
    int read(float* left, float* right, int count);
    qint64 position() const { return position_; }
    // The play-list index of the track last started, as the player counts it (-1 before the
    // first with "Synchronize"; it goes on counting past the end without "MusicLoop").
    int musicIndex() const { return index_; }

private:
    void nextTrack();
    void applyFade(float* left, float* right, qint64 first, int count) const;

    MusicRules rules_;
    TrackOpener open_;
    std::unique_ptr<SoundSource> current_;
    int index_ = -1;
    size_t nextChange_ = 0;
    qint64 position_ = 0;
    // Tracks ended in a row without giving a sample: a whole list of them means nothing can play.
    int emptyEnds_ = 0;
    bool currentGave_ = false; // the playing track has given a sample
};

} // namespace velmix::video
