// The project's transition in its store: what the editor opens on, what the player runs, and
// storing and removing both keys.
#include "store/projectstore.h"
#include "store/schema.h"
#include "storedtransition.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transition.h"
#include "transitions/transitionstorage.h"

#include <gtest/gtest.h>

using namespace velmix;

namespace {

const QByteArray kGlobal = schema::kGlobal;

using test::storeTransition;

// A stored type and stream, and the effect loading them gives.
struct LoadCase {
    // An empty type means nothing is stored, so the store has no transition keys at all.
    QByteArray type, stream;
    const char* className; // null: no effect
    int ms;
    // Null means no error is expected; it is compared as an empty message.
    const char* message; // the error reported, if any
};

using Loader = std::unique_ptr<TransitionEffect> (*)(const ProjectStore&, QString*);

// Loads each case from a fresh store, which loading leaves unchanged.
void expectLoads(Loader load, std::initializer_list<LoadCase> cases) {
    // Each case gets a fresh store, so no case sees what an earlier one stored.
    for (const LoadCase& c : cases) {
        ProjectStore store;
        if (!c.type.isEmpty())
            storeTransition(store, c.type, c.stream);
        QString message;
        auto effect = load(store, &message);
        // The label names the type and the stream's length, so a failing case can be found in the
        // list.
        const std::string label = c.type.toStdString() + "/" + std::to_string(c.stream.size());
        EXPECT_EQ(message, QString::fromLatin1(c.message ? c.message : "")) << label;
        if (!c.className) {
            EXPECT_FALSE(effect) << label;
            continue;
        }
        ASSERT_TRUE(effect) << label;
        EXPECT_STREQ(effect->className(), c.className) << label;
        EXPECT_EQ(effect->milliseconds(), c.ms) << label;
        // Loading must not mark the project modified, even when it falls back to another effect or
        // reports an error.
        EXPECT_FALSE(store.isModified()) << label;
    }
}

} // namespace

TEST(TransitionStorage, PlayerEffectFromWhatTheProjectHolds) {
    auto circle = createTransition("TCircleTransition");
    circle->setMilliseconds(800);
    circle->setValue("Inward", 1);
    const QByteArray circleStream = writeTransitionStream(*circle);
    // The player gets a 1 ms wipe when nothing is stored, and a 1500 ms wipe for "None". A known
    // type with an empty or unreadable stream keeps its 1500 ms default. A stream's duration
    // carries over even to another known type (blend reading circle's stream). An unknown type
    // reports "not found" and still takes the stream's own effect; without a stream it yields no
    // effect.
    expectLoads(loadPlayerTransition,
                {
                    {"", "", "TWipeTransition", 1, nullptr},
                    {"None", "", "TWipeTransition", 1500, nullptr},
                    {"TCircleTransition", "", "TCircleTransition", 1500, nullptr},
                    {"TCircleTransition", circleStream, "TCircleTransition", 800, nullptr},
                    {"TBlendTransition", circleStream, "TBlendTransition", 800, nullptr},
                    {"TCircleTransition", "garbage", "TCircleTransition", 1500, nullptr},
                    {"circle", circleStream, "TCircleTransition", 800, "circle: not found"},
                    {"circle", "", nullptr, 0, "circle: not found"},
                });
}

TEST(TransitionStorage, EditorEffectFromWhatTheProjectHolds) {
    auto circle = createTransition("TCircleTransition");
    circle->setMilliseconds(800);
    const QByteArray circleStream = writeTransitionStream(*circle);
    // Unlike the player, the editor always gets an effect. Nothing stored gives a 1500 ms wipe,
    // and so does an unknown type without a stream, while still reporting it.
    expectLoads(loadEditorTransition,
                {
                    {"", "", "TWipeTransition", 1500, nullptr},
                    {"TCircleTransition", circleStream, "TCircleTransition", 800, nullptr},
                    {"circle", circleStream, "TCircleTransition", 800, "circle: not found"},
                    {"circle", "", "TWipeTransition", 1500, "circle: not found"},
                });
}

TEST(TransitionStorage, StoreWritesBothKeysAndRemoveDeletesThem) {
    ProjectStore store;
    auto push = createTransition("TPushTransition");
    push->setMilliseconds(900);
    // Storing writes the type name and the stream under the global section, and marks the store
    // modified.
    storeProjectTransition(store, *push);
    EXPECT_TRUE(hasProjectTransition(store));
    EXPECT_EQ(schema::read(store, kGlobal, schema::TransitionType), "TPushTransition");
    EXPECT_EQ(schema::read(store, kGlobal, schema::Transition), writeTransitionStream(*push));
    EXPECT_TRUE(store.isModified());

    // Cleared first, so the check after removal shows that removing alone marks the store
    // modified.
    store.setModified(false);
    removeProjectTransition(store);
    EXPECT_FALSE(hasProjectTransition(store));
    EXPECT_FALSE(store.keyExists(kGlobal, schema::TransitionType.id));
    EXPECT_FALSE(store.keyExists(kGlobal, schema::Transition.id));
    EXPECT_TRUE(store.isModified());
}
