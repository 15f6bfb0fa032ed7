/*
 * Checks how makeTimeline turns a project store and export settings into frame spans for each
 * slide, motion lengths, the show and video sizes and the show's place in the video, and that it
 * throws an Error when settings cannot be exported. Each test builds a project with the local show
 * helper and calls makeTimeline with either one change length in milliseconds or a function that
 * gives each slide's change length. The cases are tables checked in a loop, and every failure
 * message carries the case's name.
 */
#include "export/timeline.h"
#include "store/errors.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"

#include <gtest/gtest.h>

using namespace velmix;
using namespace velmix::video;

namespace {

// Writes a global list of slides named "/pictures/<i>.jpg" and the global Seconds, DisplayTitle,
// Width and Height keys, so each case sets only the timing and size it needs.
ProjectStore show(int slides, int seconds, bool title = false, int width = 800, int height = 600) {
    ProjectStore store;
    QList<QByteArray> list;
    for (int i = 0; i < slides; ++i)
        list << QByteArray("/pictures/") + QByteArray::number(i) + ".jpg";
    schema::write(store, schema::kGlobal, schema::ImageList, list);
    schema::write(store, schema::kGlobal, schema::Seconds, seconds);
    schema::write(store, schema::kGlobal, schema::DisplayTitle, title);
    schema::write(store, schema::kGlobal, schema::Width, width);
    schema::write(store, schema::kGlobal, schema::Height, height);
    return store;
}

} // namespace

// The player's timer: a change starts every "Seconds"; the transition runs inside the new
// slide's time; slides without a time of their own take the export's seconds.
TEST(Timeline, SlideTimesAndChanges) {
    struct Case {
        const char* what;
        int slides, seconds;
        bool title;
        int transitionMs, exportSeconds;
        std::vector<std::array<qint64, 3>> spans; // start, changeFrames, frames at 10 fps
    };
    // Worked example: "transition inside the slide" has 2 seconds at 10 fps, so each slide is 20
    // frames, starting at 0, 20 and 40. The 500 ms change gives 5 change frames, and the first
    // slide has none because nothing comes before it. In "change longer than the slide", the
    // 15-frame change is longer than the 10-frame slide, and the expected span shows that slide
    // lengthened to 16 frames.
    const Case cases[] = {
        {"cuts", 3, 2, false, 1, 5, {{0, 0, 20}, {20, 0, 20}, {40, 0, 20}}},
        {"transition inside the slide",
         3,
         2,
         false,
         500,
         5,
         {{0, 0, 20}, {20, 5, 20}, {40, 5, 20}}},
        {"no seconds: the export's", 2, 0, false, 0, 3, {{0, 0, 30}, {30, 0, 30}}},
        {"negative seconds never fire", 2, -4, false, 0, 3, {{0, 0, 30}, {30, 0, 30}}},
        {"held title", 3, 2, true, 0, 4, {{0, 0, 40}, {40, 0, 20}, {60, 0, 20}}},
        {"change longer than the slide", 2, 1, false, 1500, 5, {{0, 0, 10}, {10, 15, 16}}},
        {"one slide", 1, 2, false, 1500, 5, {{0, 0, 20}}},
        {"absurd seconds capped", 1, 2000000000, false, 0, 5, {{0, 0, qint64(kMaxSeconds) * 10}}},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.fps = 10;
        settings.seconds = c.exportSeconds;
        const Timeline t =
            makeTimeline(show(c.slides, c.seconds, c.title), settings, c.transitionMs);
        ASSERT_EQ(t.slides.size(), c.spans.size()) << c.what;
        for (size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(t.slides[i].start, c.spans[i][0]) << c.what << " slide " << i;
            EXPECT_EQ(t.slides[i].changeFrames, c.spans[i][1]) << c.what << " slide " << i;
            EXPECT_EQ(t.slides[i].frames, c.spans[i][2]) << c.what << " slide " << i;
        }
        // The total frame count must end exactly where the last slide's span ends.
        EXPECT_EQ(t.frameCount(), t.slides.back().end()) << c.what;
        EXPECT_EQ(t.slides[0].section, "/pictures/0.jpg");
    }
}

// A slide's motion runs from the start of the change into it to the end of the change out of it;
// one that waits for the user counts the project's "Seconds", or 10 seconds, and then holds.
TEST(Timeline, MotionSpans) {
    struct Case {
        const char* what;
        int seconds;
        bool title;
        int transitionMs;
        std::vector<qint64> motionFrames; // at 10 fps
    };
    // A slide's motion spans its own frames plus the change out of it. With 500 ms, slides 0 and 1
    // get 20 + 5 = 25 frames, and the last slide, with no change out, gets 20. Waiting slides
    // count 10 seconds, so 100 + 5 = 105 frames.
    const Case cases[] = {
        {"cuts", 2, false, 0, {20, 20, 20}},
        {"with the change out", 2, false, 500, {25, 25, 20}},
        {"held title: the project's seconds", 2, true, 500, {25, 25, 20}},
        {"waiting slides: 10 seconds", 0, false, 500, {105, 105, 100}},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.fps = 10;
        settings.seconds = 4;
        const Timeline t = makeTimeline(show(3, c.seconds, c.title), settings, c.transitionMs);
        ASSERT_EQ(t.slides.size(), c.motionFrames.size()) << c.what;
        for (size_t i = 0; i < t.slides.size(); ++i)
            EXPECT_EQ(t.slides[i].motionFrames, c.motionFrames[i]) << c.what << " slide " << i;
    }
}

// A slide's own time overrides "Seconds" (0 waits, so the export's seconds), and each change
// lasts as long as the effect into its slide.
TEST(Timeline, ASlidesOwnTimeAndChange) {
    ProjectStore store = show(4, 2);
    const QList<QByteArray> slides = schema::read(store, schema::kGlobal, schema::ImageList);
    writeSlideSeconds(store, slides[1], 10);
    writeSlideSeconds(store, slides[2], 0);
    // Because slide 3's own timing cannot be read, it keeps the project's 2 seconds, which is 20
    // frames.
    schema::write(store, slides[3], schema::Slide, QByteArray("\x01\x01\x09", 3)); // unreadable
    ExportSettings settings;
    settings.fps = 10;
    settings.seconds = 3;
    // Traced: slide 1's own 10 seconds gives 100 frames with a 5-frame change. Slide 2 waits, so
    // it takes the export's 3 seconds, 30 frames, and has no change because its effect lasts 0 ms.
    // Slide 3 starts at 120 + 30 = 150 with a 15-frame change.
    const Timeline t = makeTimeline(store, settings, [&](const QByteArray& section) {
        return section == slides[2] ? 0 : section == slides[3] ? 1500 : 500;
    });
    const std::vector<std::array<qint64, 3>> spans{
        {0, 0, 20}, {20, 5, 100}, {120, 0, 30}, {150, 15, 20}};
    ASSERT_EQ(t.slides.size(), spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(t.slides[i].start, spans[i][0]) << "slide " << i;
        EXPECT_EQ(t.slides[i].changeFrames, spans[i][1]) << "slide " << i;
        EXPECT_EQ(t.slides[i].frames, spans[i][2]) << "slide " << i;
    }
}

TEST(Timeline, Sizes) {
    struct Case {
        const char* what;
        int width, height;
        QSize asked;
        QSize show, video;
        QRect placed;
    };
    // For the 4:3 show in 1280x720, the height of 720 scales the width from 800 to 960, leaving
    // (1280 - 960) / 2 = 160 columns on the left. The odd 801x601 show gets a video rounded up to
    // even sizes, and the 5x5 show grows to a 16x16 video that the placement fills.
    const Case cases[] = {
        {"the show size", 800, 600, {}, {800, 600}, {800, 600}, {0, 0, 800, 600}},
        {"full screen: 1080p", -1, 0, {}, {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}},
        {"full screen at the asked size",
         -1,
         0,
         {320, 240},
         {320, 240},
         {320, 240},
         {0, 0, 320, 240}},
        {"odd show: one black line", 801, 601, {}, {801, 601}, {802, 602}, {0, 0, 801, 601}},
        {"4:3 show in a 16:9 video",
         800,
         600,
         {1280, 720},
         {800, 600},
         {1280, 720},
         {160, 0, 960, 720}},
        {"tiny show", 5, 5, {}, {5, 5}, {16, 16}, {0, 0, 16, 16}},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        settings.size = c.asked;
        const Timeline t = makeTimeline(show(1, 1, false, c.width, c.height), settings, 0);
        EXPECT_EQ(t.showSize, c.show) << c.what;
        EXPECT_EQ(t.videoSize, c.video) << c.what;
        EXPECT_EQ(t.placed, c.placed) << c.what;
    }
}

TEST(Timeline, RefusesWhatCannotBeExported) {
    struct Case {
        const char* what;
        ProjectStore store;
        ExportSettings settings;
        const char* message;
    };
    // Each settings object breaks a single rule and keeps the defaults for everything else, so
    // each case triggers only its own refusal.
    ExportSettings odd, slow, quality, seconds, huge;
    odd.size = QSize(321, 240);
    slow.fps = 0;
    quality.quality = 52;
    seconds.seconds = 0;
    huge.size = QSize(8192, 4320);
    const Case cases[] = {
        {"no slides", show(0, 1), {}, "no slides"},
        {"odd size", show(1, 1), odd, "even"},
        {"no frame rate", show(1, 1), slow, "frame rate"},
        {"quality", show(1, 1), quality, "quality"},
        {"seconds", show(1, 1), seconds, "seconds"},
        {"huge size", show(1, 1), huge, "video size"},
        {"huge show", show(1, 1, false, 20000, 600), {}, "show size 20000 x 600"},
    };
    for (const Case& c : cases) {
        // Returning normally counts as a failure. A refusal passes only if the Error's message
        // contains the case's expected words.
        try {
            makeTimeline(c.store, c.settings, 0);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}
