// A slide's own time and motion as stored in its record: what the readers make of it, writers
// that keep the record's other settings, and a project holding them still loading as every
// earlier reader loads it.
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/sliderecord.h"
#include "store/slidetiming.h"

#include <gtest/gtest.h>

using namespace velmix;

TEST(SlideTiming, ReadersFallBackOnTheProjectsForAnythingUnusable) {
    struct Case {
        const char* what;
        std::optional<QByteArray> stored;
        std::optional<int32_t> own;
        int32_t shown;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt, 4},
        {"its own", QByteArray("\x01\x01\x01\x09", 4), 9, 9},
        {"waits", QByteArray("\x01\x01\x01\x00", 4), 0, 0},
        {"unreadable: the project's", QByteArray("\x01\x01\x05\x09", 4), std::nullopt, 4},
        {"empty: the project's", QByteArray(), std::nullopt, 4},
    };
    for (const Case& c : cases) {
        ProjectStore store;
        schema::write(store, schema::kGlobal, schema::Seconds, 4);
        if (c.stored)
            schema::write(store, "/a.jpg", schema::Slide, *c.stored);
        EXPECT_EQ(ownSlideSeconds(store, "/a.jpg"), c.own) << c.what;
        EXPECT_EQ(slideSeconds(store, "/a.jpg"), c.shown) << c.what;
        EXPECT_EQ(slideMotion(store, "/a.jpg"), std::nullopt) << c.what;
    }
}

TEST(SlideTiming, WritersKeepTheOtherSettingsAndTakeTheKeyAwayWithTheLast) {
    ProjectStore store;
    schema::write(store, "/a.jpg", schema::CaptionString, "caption");
    const QByteArray plain = store.saveToBytes();
    const fx::Motion pan{{0, 0.15, 0.7, 0.7}, {0.3, 0.15, 0.7, 0.7}, fx::Easing::Linear};
    writeSlideSeconds(store, "/a.jpg", 12);
    writeSlideMotion(store, "/a.jpg", pan);
    EXPECT_EQ(ownSlideSeconds(store, "/a.jpg"), 12);

    // An earlier reader: every key it knows reads as before; the record is a row it never asks
    // for.
    const auto reopened = ProjectStore::fromImage(store.saveToBytes());
    EXPECT_EQ(schema::read(*reopened, "/a.jpg", schema::CaptionString), "caption");
    EXPECT_EQ(slideSeconds(*reopened, "/a.jpg"), 12);
    EXPECT_EQ(slideMotion(*reopened, "/a.jpg"), pan);

    writeSlideSeconds(store, "/a.jpg", std::nullopt);
    EXPECT_EQ(slideMotion(store, "/a.jpg"), pan);
    writeSlideMotion(store, "/a.jpg", std::nullopt);
    EXPECT_EQ(store.saveToBytes(), plain);
    writeSlideSeconds(store, "/a.jpg", -3); // no time of its own
    EXPECT_EQ(store.saveToBytes(), plain);
}
