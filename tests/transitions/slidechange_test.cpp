// The change into a slide: its own transition, a cut, or the project's, as stored in the slide's
// record and as the players run it.
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/sliderecord.h"
#include "store/slidetiming.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"

#include <gtest/gtest.h>

using namespace velmix;

// Each row gives a stored type and stream, with the expected kind, the class played, the duration
// and the message. "None" means a cut whatever the stream holds. A known class with an empty or
// unreadable stream plays with its defaults (1500 ms). An unknown type is created from the class
// its stream names; without a stream it falls back to the project's transition.
TEST(SlideChange, WhatTheSlideHoldsAndWhatThePlayerRuns) {
    auto curl = createTransition("TPageTransition");
    curl->setMilliseconds(700);
    // The 700 ms setting makes rows that read this stream distinguishable from the page class's
    // default of 1500.
    const QByteArray curlStream = writeTransitionStream(*curl);
    struct Case {
        QByteArray type, stream;
        SlideChange::Kind kind;
        const char* played; // the class the player runs into the slide; null: a cut
        int ms;
        const char* message;
    } cases[] = {
        {"", "", SlideChange::Kind::Project, "TBlendTransition", 400, nullptr},
        {"None", "", SlideChange::Kind::Cut, nullptr, 0, nullptr},
        {"None", curlStream, SlideChange::Kind::Cut, nullptr, 0, nullptr},
        {"TPageTransition", curlStream, SlideChange::Kind::Own, "TPageTransition", 700, nullptr},
        {"TPageTransition", "", SlideChange::Kind::Own, "TPageTransition", 1500, nullptr},
        {"TPageTransition", "garbage", SlideChange::Kind::Own, "TPageTransition", 1500, nullptr},
        {"curl", curlStream, SlideChange::Kind::Own, "TPageTransition", 700, "curl: not found"},
        {"curl", "", SlideChange::Kind::Project, "TBlendTransition", 400, "curl: not found"},
    };
    auto blend = createTransition("TBlendTransition");
    // 400 ms marks the project transition, so falling back to it can be told apart from a
    // defaulted page transition.
    blend->setMilliseconds(400);
    for (const Case& c : cases) {
        // Labels each case by type and stream size, for example "None/0".
        const std::string label = c.type.toStdString() + "/" + std::to_string(c.stream.size());
        // A fresh store for each row keeps one row's record from leaking into the next.
        ProjectStore store;
        storeProjectTransition(store, *blend);
        schema::write(store, schema::kGlobal, schema::ImageList, {"/a.jpg", "/b.jpg"});
        // An empty type writes no record at all; only the transition field of the record is
        // filled.
        if (!c.type.isEmpty())
            writeSlideRecord(store, "/b.jpg",
                             {std::nullopt, StoredTransition{c.type, c.stream}, std::nullopt, {}});
        QString message;
        EXPECT_EQ(readSlideChange(store, "/b.jpg", &message).kind, c.kind) << label;
        EXPECT_EQ(message, QString::fromLatin1(c.message ? c.message : "")) << label;

        QString shown;
        // ShowChanges reports the same message as readSlideChange through its own text
        // out-parameter.
        const ShowChanges changes(store, {"/a.jpg", "/b.jpg"}, &shown);
        EXPECT_EQ(shown, message) << label;
        // The first slide has no record, so it plays the project transition.
        EXPECT_EQ(changes.into("/a.jpg"), changes.project()) << label;
        const TransitionEffect* into = changes.into("/b.jpg");
        // A cut has a duration of 0 and no effect to run.
        EXPECT_EQ(changes.milliseconds("/b.jpg"), c.ms) << label;
        if (!c.played) {
            EXPECT_EQ(into, nullptr) << label;
            continue;
        }
        ASSERT_NE(into, nullptr) << label;
        EXPECT_STREQ(into->className(), c.played) << label;
    }
}

TEST(SlideChange, WritingAndTakingBack) {
    ProjectStore store;
    std::shared_ptr<TransitionEffect> curl = createTransition("TPageTransition");
    curl->setMilliseconds(900);
    curl->setValue("Direction", 1);
    // The seconds are written first so the end of the test can check that the transition writes
    // kept them.
    writeSlideSeconds(store, "/a.jpg", 5);
    writeSlideChange(store, "/a.jpg", {SlideChange::Kind::Own, curl});
    // The stream bytes are the project transition's form, unchanged.
    const StoredTransition stored{"TPageTransition", writeTransitionStream(*curl)};
    EXPECT_EQ(readSlideRecord(store, "/a.jpg").transition, stored);
    const SlideChange back = readSlideChange(store, "/a.jpg");
    ASSERT_EQ(back.kind, SlideChange::Kind::Own);
    EXPECT_EQ(back.effect->value("Direction"), 1);
    EXPECT_EQ(slideChangeName(back), "TPageTransition");

    // A cut is stored as "None" with an empty stream.
    writeSlideChange(store, "/a.jpg", {SlideChange::Kind::Cut, nullptr});
    EXPECT_EQ(readSlideRecord(store, "/a.jpg").transition, (StoredTransition{"None", {}}));
    // A default-constructed SlideChange removes the stored transition, and its name then reads
    // back empty.
    writeSlideChange(store, "/a.jpg", {});
    EXPECT_EQ(readSlideRecord(store, "/a.jpg").transition, std::nullopt);
    EXPECT_EQ(slideChangeName(readSlideChange(store, "/a.jpg")), "");
    // A writer of the transition keeps the slide's time; with nothing left the key goes.
    EXPECT_EQ(ownSlideSeconds(store, "/a.jpg"), 5);
    // Clearing the seconds when no transition remains deletes the slide's key entirely.
    writeSlideSeconds(store, "/a.jpg", std::nullopt);
    EXPECT_FALSE(store.keyExists("/a.jpg", schema::Slide.id));
}
