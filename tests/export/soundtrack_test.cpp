#include "export/soundtrack.h"

#include <gtest/gtest.h>
#include <QString>

using namespace velmix::video;

namespace {

// Track k sounds the constant value k + 1 for its length.
class ToneTrack final : public SoundSource {
public:
    ToneTrack(int index, qint64 length) : value_(float(index + 1)), left_(length) {}
    int read(float* left, float* right, int count) override {
        const int n = int(std::min<qint64>(count, left_));
        std::fill(left, left + n, value_);
        std::fill(right, right + n, value_);
        left_ -= n;
        return n;
    }

private:
    float value_;
    qint64 left_;
};

// What plays in each of `windows` equal stretches: the track number (1-based) heard at the
// stretch's middle, 0 for silence.
std::vector<int> heard(const MusicRules& rules, const std::vector<qint64>& lengths, int windows) {
    Soundtrack track(rules, [&](int index) -> std::unique_ptr<SoundSource> {
        if (lengths[size_t(index)] < 0)
            return nullptr; // cannot be opened
        return std::make_unique<ToneTrack>(index, lengths[size_t(index)]);
    });
    std::vector<float> left(size_t(rules.length)), right(size_t(rules.length));
    qint64 filled = 0;
    // Uneven pieces, as the encoder asks for them.
    for (int piece = 7; filled < rules.length; piece = piece * 3 % 101 + 1) {
        const int n = track.read(left.data() + filled, right.data() + filled, piece);
        if (n == 0)
            break;
        filled += n;
    }
    EXPECT_EQ(filled, rules.length);
    EXPECT_EQ(track.read(left.data(), right.data(), 10), 0) << "nothing after the end";
    std::vector<int> result;
    const qint64 window = rules.length / windows;
    for (int w = 0; w < windows; ++w)
        result.push_back(int(std::lround(left[size_t(w * window + window / 2)])));
    return result;
}

MusicRules rules(int tracks, bool loop, bool sync, int slides, qint64 slideLength) {
    MusicRules r;
    r.trackCount = tracks;
    r.loop = loop;
    r.sync = sync;
    for (int i = 0; i < slides; ++i)
        r.changes.push_back(i * slideLength);
    r.length = slides * slideLength;
    r.fade = 0;
    return r;
}

} // namespace

// The player's music rules, slide by slide: the track heard in the middle of each slide.
TEST(Soundtrack, PlayerRules) {
    struct Case {
        const char* what;
        MusicRules rules;
        std::vector<qint64> lengths; // -1: cannot be opened
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"in order, once, then silence",
         rules(3, false, false, 5, 1000),
         {1000, 1000, 1000},
         {1, 2, 3, 0, 0}},
        {"looping", rules(2, true, false, 5, 1000), {1000, 1000}, {1, 2, 1, 2, 1}},
        {"a track spans slides", rules(2, false, false, 4, 1000), {2000, 2000}, {1, 1, 2, 2}},
        {"sync, looping: 1 2 3 1 2",
         rules(3, true, true, 5, 1000),
         {5000, 5000, 5000},
         {1, 2, 3, 1, 2}},
        {"sync without looping: silent after the list",
         rules(2, false, true, 4, 1000),
         {5000, 5000},
         {1, 2, 0, 0}},
        // Track 1 ends early in slide 1: track 2 follows at once, and slide 2 moves on to track
        // 3; slide 3 starts track 1 again, which again hands over to track 2.
        {"sync, a short track", rules(3, true, true, 3, 1000), {400, 5000, 5000}, {2, 3, 2}},
        {"a track that cannot be opened is passed over",
         rules(3, false, false, 3, 1000),
         {1000, -1, 1000},
         {1, 3, 0}},
        {"no tracks", rules(0, true, true, 3, 1000), {}, {0, 0, 0}},
        {"only empty tracks, looping: silence, no hang",
         rules(2, true, false, 3, 1000),
         {0, 0},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heard(c.rules, c.lengths, int(c.rules.changes.size())), c.expected) << c.what;
    }
}

TEST(Soundtrack, FadesOutAtTheEnd) {
    MusicRules r = rules(1, true, false, 1, 10000);
    r.fade = 2000;
    Soundtrack track(r, [](int) { return std::make_unique<ToneTrack>(0, 1 << 30); });
    std::vector<float> left(10000), right(10000);
    ASSERT_EQ(track.read(left.data(), right.data(), 10000), 10000);
    EXPECT_FLOAT_EQ(left[7999], 1.0f);
    EXPECT_NEAR(left[9000], 0.5f, 0.01f);
    EXPECT_LT(left[9999], 0.001f);
    EXPECT_GT(left[8500], left[9500]);
    EXPECT_EQ(left[9000], right[9000]);
}

// A track that ends exactly where a read ends is only seen to end by the next read, which gets
// nothing from it: that is no empty track, and the loop goes on.
TEST(Soundtrack, LoopsWhenATrackEndsOnAReadBoundary) {
    MusicRules r = rules(1, true, false, 1, 4000);
    Soundtrack track(r, [](int) { return std::make_unique<ToneTrack>(0, 1000); });
    std::vector<float> left(500), right(500);
    for (int piece = 0; piece < 8; ++piece) {
        ASSERT_EQ(track.read(left.data(), right.data(), 500), 500);
        EXPECT_EQ(left[0], 1.0f) << "piece " << piece;
        EXPECT_EQ(left[499], 1.0f) << "piece " << piece;
    }
}
