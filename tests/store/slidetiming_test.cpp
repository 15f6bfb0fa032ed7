// A slide's own time and motion as stored: what the readers make of any value, and a project
// holding them still loading as every earlier reader loads it.
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"

#include <gtest/gtest.h>

using namespace velmix;

TEST(SlideTiming, ReadersFallBackOnTheProjectsForAnythingUnusable) {
    struct Case {
        const char* what;
        std::optional<int32_t> stored;
        std::optional<int32_t> own;
        int32_t shown;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt, 4},
        {"its own", 9, 9, 9},
        {"waits", 0, 0, 0},
        {"negative: the project's", -1, std::nullopt, 4},
    };
    for (const Case& c : cases) {
        ProjectStore store;
        schema::write(store, schema::kGlobal, schema::Seconds, 4);
        if (c.stored)
            store.writeInteger("/a.jpg", schema::SlideSeconds.id, *c.stored);
        EXPECT_EQ(ownSlideSeconds(store, "/a.jpg"), c.own) << c.what;
        EXPECT_EQ(slideSeconds(store, "/a.jpg"), c.shown) << c.what;
    }

    const char* unreadable[] = {"", "0 0 10000 10000 smooth", "0 0 10000 10000 0 0 1 1 fast",
                                "0 0 10000 10000 0 0 10001 1 linear"};
    for (const char* text : unreadable) {
        ProjectStore store;
        schema::write(store, "/a.jpg", schema::Motion, QByteArray(text));
        EXPECT_EQ(slideMotion(store, "/a.jpg"), std::nullopt) << text;
    }
}

TEST(SlideTiming, WritersSetAndTakeAwayOnlyTheirOwnKey) {
    ProjectStore store;
    schema::write(store, "/a.jpg", schema::CaptionString, "caption");
    const QByteArray plain = store.saveToBytes();
    const fx::Motion pan{{0, 0.15, 0.7, 0.7}, {0.3, 0.15, 0.7, 0.7}, fx::Easing::Linear};
    writeSlideSeconds(store, "/a.jpg", 12);
    writeSlideMotion(store, "/a.jpg", pan);
    EXPECT_EQ(schema::read(store, "/a.jpg", schema::Motion),
              "0 1500 7000 7000 3000 1500 7000 7000 linear");

    // An earlier reader: every key it knows reads as before; the new ones are rows it never asks
    // for.
    const auto reopened = ProjectStore::fromImage(store.saveToBytes());
    EXPECT_EQ(schema::read(*reopened, "/a.jpg", schema::CaptionString), "caption");
    EXPECT_EQ(slideSeconds(*reopened, "/a.jpg"), 12);
    EXPECT_EQ(slideMotion(*reopened, "/a.jpg"), pan);

    writeSlideSeconds(store, "/a.jpg", std::nullopt);
    writeSlideMotion(store, "/a.jpg", std::nullopt);
    EXPECT_EQ(store.saveToBytes(), plain);
}
