// The registry: exactly twenty class names, matched with letter case, "None" for the wipe.
#include "transitions/registry.h"

#include <gtest/gtest.h>
#include <QSet>

using namespace velmix;

// QList equality compares order too, so the registry must list the names in exactly this order.
// Blur comes before Blend, so the list is not sorted.
TEST(Registry, TheTwentyNamesCreateTheirOwnClassWith1500Milliseconds) {
    const QList<QByteArray> expected{
        "TBlockTransition",      "TBlurTransition",        "TBlendTransition",
        "TBmpMaskTransition",    "TCircleTransition",      "TDiagonalTransition",
        "TDripTransition",       "TFlickerFreeTransition", "TFuseTransition",
        "TInterlacedTransition", "TMaskedTransition",      "TPageTransition",
        "TPixelateTransition",   "TPushTransition",        "TRadialTransition",
        "TRandomTransition",     "TRollTransition",        "TSlideTransition",
        "TWaterfallTransition",  "TWipeTransition"};
    EXPECT_EQ(transitionClassNames(), expected);
    for (const QByteArray& name : expected) {
        QString error;
        // On success the error must stay empty; it is filled only when a name is not found.
        auto effect = createTransition(name, &error);
        ASSERT_TRUE(effect) << name.constData();
        EXPECT_EQ(QByteArray(effect->className()), name);
        EXPECT_EQ(effect->milliseconds(), 1500);
        EXPECT_TRUE(error.isEmpty());
        // The effect tests rely on this when they skip index 0 as the duration.
        EXPECT_EQ(effect->properties().front().name, "Milliseconds");
        // The stream registry makes the bare class: duration 0 until someone sets it.
        auto bare = createTransitionClass(name);
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->milliseconds(), 0);
    }
}

// "None" is accepted only as an alias in createTransition; it creates the wipe with the usual 1500
// ms.
TEST(Registry, NoneIsTheWipe) {
    auto effect = createTransition("None");
    ASSERT_TRUE(effect);
    EXPECT_STREQ(effect->className(), "TWipeTransition");
    EXPECT_EQ(effect->milliseconds(), 1500);
    // Streams name real classes only.
    EXPECT_FALSE(createTransitionClass("None"));
}

// Names must match byte for byte: lower case, upper case, a trailing space, short names, the base
// class and an empty name all fail.
TEST(Registry, OtherSpellingsAreNotFound) {
    for (const QByteArray& name :
         {QByteArray("twipetransition"), QByteArray("TWIPETRANSITION"),
          QByteArray("TWipeTransition "), QByteArray("Wipe"), QByteArray("none"),
          QByteArray("TTransitionEffect"), QByteArray()}) {
        QString error;
        EXPECT_FALSE(createTransition(name, &error)) << name.constData();
        // The error is always the name followed by ": not found", so the empty name gives just ":
        // not found".
        EXPECT_EQ(error, QString::fromUtf8(name) + ": not found");
        EXPECT_FALSE(createTransitionClass(name));
    }
}

// A clone keeps the class, the duration and an enumeration setting.
TEST(Registry, CloneKeepsClassAndSettings) {
    auto masked = createTransition("TMaskedTransition");
    masked->setValueFromText("Shape", "msStar", nullptr);
    masked->setMilliseconds(700);
    auto copy = masked->clone();
    EXPECT_STREQ(copy->className(), "TMaskedTransition");
    EXPECT_EQ(copy->milliseconds(), 700);
    EXPECT_EQ(copy->valueText(copy->propertyIndex("Shape")), "msStar");
    // The durations a project can ask for are bounded.
    copy->setMilliseconds(2000000000);
    EXPECT_EQ(copy->milliseconds(), TransitionEffect::kMaxMilliseconds);
    copy->setMilliseconds(-5);
    EXPECT_EQ(copy->milliseconds(), 0);
}
