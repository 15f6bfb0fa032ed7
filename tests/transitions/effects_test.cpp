// Every effect as a pure frame function: exact ends, no jump at either end, a real change in
// the middle, settings that matter, and twenty different looks.
#include "testimages.h"
#include "transitions/effects/effects.h"
#include "transitions/registry.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QSet>

using namespace velmix;
using velmix::test::meanDifference;

namespace {

// Each test instance gets a fresh effect for one registered class name, along with both test
// pictures. Members initialize in declaration order, so distance is computed only after from and
// to exist; moving it above them would make it read empty images.
class EachEffect : public ::testing::TestWithParam<QByteArray> {
protected:
    // createTransition returns a null pointer for a name it cannot find, so the first test asserts
    // the effect exists before the other checks use it.
    std::unique_ptr<TransitionEffect> effect = createTransition(GetParam());
    QImage from = test::oldPicture();
    QImage to = test::newPicture();
    // Serves as the yardstick for every threshold below, so the limits scale with the pictures
    // instead of being fixed levels.
    double distance = meanDifference(from, to);
};

// Names each instance after its class, so a failure reads as, for example,
// EachEffect.MiddleFrameDiffersFromBothPictures/TWipeTransition.
std::string paramName(const ::testing::TestParamInfo<QByteArray>& info) {
    return info.param.toStdString();
}

} // namespace

TEST_P(EachEffect, EndsAreExactAndTheChangeIsContinuousAtBothEnds) {
    ASSERT_TRUE(effect);
    // QImage equality compares the pixels, so progress 0 and 1 must reproduce the pictures
    // exactly, not just closely.
    EXPECT_EQ(effect->frame(from, to, 0.0), from);
    EXPECT_EQ(effect->frame(from, to, 1.0), to);
    // Just after the start the picture is still nearly the old one, just before the end nearly
    // the new one: a frame function that jumps shows as a flash.
    EXPECT_LT(meanDifference(effect->frame(from, to, 0.02), from), 0.1 * distance);
    // The allowed error is a tenth of the full distance: if the pictures were 100 apart on
    // average, the frame at 0.98 could be at most 10 away from the new picture.
    EXPECT_LT(meanDifference(effect->frame(from, to, 0.98), to), 0.1 * distance);
}

// A hard cut at halfway would return one of the two pictures and fail this test, as would an
// effect that never leaves either picture.
TEST_P(EachEffect, MiddleFrameDiffersFromBothPictures) {
    const QImage middle = effect->frame(from, to, 0.5);
    ASSERT_EQ(middle.size(), from.size());
    // The middle frame must be at least 15% of the full distance away from each picture.
    EXPECT_GT(meanDifference(middle, from), 0.15 * distance);
    EXPECT_GT(meanDifference(middle, to), 0.15 * distance);
}

// Index 0 is skipped because the registry test shows it is always Milliseconds, a duration rather
// than part of the look.
TEST_P(EachEffect, EverySettingChangesTheFrame) {
    const QImage standard = effect->frame(from, to, 0.6);
    for (int i = 1; i < int(effect->properties().size()); ++i) {
        // Works on a clone so that the fixture's effect keeps its defaults, and each setting is
        // compared alone against the standard frame.
        std::unique_ptr<TransitionEffect> changed = effect->clone();
        // otherValue gives the next identifier, the flipped boolean or the farther bound, so the
        // value always differs from the default when a range has room.
        changed->setValue(i, test::otherValue(*effect, i));
        EXPECT_NE(changed->frame(from, to, 0.6), standard)
            << effect->properties()[size_t(i)].name.constData() << " has no effect";
    }
}

// Checks that renderFrame writes into the buffer it is given. constBits does not detach the image,
// so an unchanged pointer shows that no new image was allocated.
TEST_P(EachEffect, OutputBufferIsReusedAndOtherSizesAreFitted) {
    QImage out(from.size(), QImage::Format_RGB32);
    const uchar* bits = out.constBits();
    effect->renderFrame(from, to, 0.3, out);
    EXPECT_EQ(out.constBits(), bits);
    // A new picture of another size and format is fitted to the old one's frame.
    const QImage small = to.scaled(100, 50).convertToFormat(QImage::Format_RGB888);
    const QImage frame = effect->frame(from, small, 0.7);
    EXPECT_EQ(frame.size(), from.size());
    // Even at progress 1 the frame keeps the old picture's size, so the small picture is not
    // handed back as it is.
    EXPECT_EQ(effect->frame(from, small, 1.0).size(), from.size());
}

// Runs the suite for every name the registry lists, so a newly registered class is covered without
// any change here.
INSTANTIATE_TEST_SUITE_P(Transitions, EachEffect,
                         ::testing::ValuesIn(transitionClassNames().begin(),
                                             transitionClassNames().end()),
                         paramName);

TEST(Effects, MiddleFramesOfTheTwentyAreAllDifferent) {
    const QImage from = test::oldPicture(), to = test::newPicture();
    std::vector<std::pair<QByteArray, QImage>> frames;
    for (const QByteArray& name : transitionClassNames()) {
        // Without this skip, the random effect's frame would equal the frame of the effect it
        // picked and fail the pairwise check.
        if (name == "TRandomTransition") // it borrows one of the others
            continue;
        frames.emplace_back(name, createTransition(name)->frame(from, to, 0.4));
    }
    // Every pair is compared once. Nineteen effects remain after the skip, which makes 19·18/2 =
    // 171 comparisons.
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_NE(frames[i].second, frames[j].second)
                << frames[i].first.constData() << " looks like " << frames[j].first.constData();
}

TEST(Effects, RandomPicksAnotherEffectAtEveryRun) {
    RandomTransition random;
    // Takes the choice made before the first start, so the first run must also differ from it.
    QByteArray previous = random.chosenClassName();
    QSet<QByteArray> seen;
    for (int run = 0; run < 40; ++run) {
        random.start();
        const QByteArray chosen = random.chosenClassName();
        // Consecutive runs must never repeat a choice.
        EXPECT_NE(chosen, previous);
        EXPECT_NE(chosen, QByteArray("TRandomTransition"));
        EXPECT_TRUE(transitionClassNames().contains(chosen));
        seen.insert(chosen);
        previous = chosen;
    }
    // More than five distinct picks in 40 runs rules out a picker that only alternates between a
    // few effects.
    EXPECT_GT(seen.size(), 5);
    // It renders as the effect it picked.
    const QImage from = test::oldPicture(), to = test::newPicture();
    // A fresh instance with default settings must render the same frame, so the random effect
    // renders the class it picked with that class's defaults.
    auto same = createTransition(previous);
    EXPECT_EQ(random.frame(from, to, 0.45), same->frame(from, to, 0.45));
}

TEST(Effects, WipeDirectionsSweepTheWayTheyAreNamed) {
    const QImage from = test::oldPicture(), to = test::newPicture();
    struct Case {
        const char* direction;
        // Softness is set to 0 below, so the edge is hard and these pixels must equal one picture
        // exactly.
        QPoint newPixel; // already the new picture at 30 %
        QPoint oldPixel; // still the old one
    } cases[] = {{"tdRight", {10, 120}, {310, 120}},
                 {"tdLeft", {310, 120}, {10, 120}},
                 {"tdDown", {160, 10}, {160, 230}},
                 {"tdUp", {160, 230}, {160, 10}}};
    for (const Case& c : cases) {
        auto wipe = createTransition("TWipeTransition");
        // setValueFromText returns false for a rejected name or text; the assert stops the case
        // instead of testing an unchanged wipe.
        ASSERT_TRUE(wipe->setValueFromText("Direction", c.direction, nullptr));
        ASSERT_TRUE(wipe->setValueFromText("Softness", "0", nullptr));
        const QImage f = wipe->frame(from, to, 0.3);
        EXPECT_EQ(f.pixel(c.newPixel), to.pixel(c.newPixel)) << c.direction;
        EXPECT_EQ(f.pixel(c.oldPixel), from.pixel(c.oldPixel)) << c.direction;
    }
}

// The offsets imply 320-pixel-wide pictures and linear motion once Smooth is off: at 0.25 the edge
// lies at 320 − 80 = 240, so screen x 250 shows new x 10.
TEST(Effects, PushMovesBothPicturesSlideOnlyTheNewOne) {
    const QImage from = test::oldPicture(), to = test::newPicture();
    auto push = createTransition("TPushTransition");
    auto slide = createTransition("TSlideTransition");
    for (auto* e : {push.get(), slide.get()})
        e->setValueFromText("Smooth", "false", nullptr);
    // At a quarter, the new picture's left quarter shows at the right edge in both.
    const QImage p = push->frame(from, to, 0.25), s = slide->frame(from, to, 0.25);
    EXPECT_EQ(p.pixel(250, 100), to.pixel(10, 100));
    EXPECT_EQ(s.pixel(250, 100), to.pixel(10, 100));
    // The old picture moved left by 80 pixels in the push and stayed in the slide.
    EXPECT_EQ(p.pixel(100, 100), from.pixel(180, 100));
    EXPECT_EQ(s.pixel(100, 100), from.pixel(100, 100));
}

TEST(Effects, SettingsFromText) {
    auto block = createTransition("TBlockTransition");
    QString error;
    // Identifiers are matched with letter case, so "boRows" is accepted while "BoRows" below is
    // rejected.
    EXPECT_TRUE(block->setValueFromText("Order", "boRows", &error));
    EXPECT_EQ(block->valueText(block->propertyIndex("Order")), "boRows");
    EXPECT_TRUE(block->setValueFromText("BlockSize", "64", &error));
    EXPECT_EQ(block->value("BlockSize"), 64);
    struct Bad {
        const char* name;
        const char* text;
        const char* why;
    } bad[] = {{"Order", "BoRows", "is not one of"},
               {"BlockSize", "big", "is not a whole number"},
               {"BlockSize", "4000", "is outside 4..400"},
               {"Colour", "1", "has no setting"}};
    for (const Bad& b : bad) {
        // Each rejection must also fill the error with a phrase naming the reason; for example,
        // 4000 falls outside 4..400.
        EXPECT_FALSE(block->setValueFromText(b.name, b.text, &error)) << b.name << "=" << b.text;
        EXPECT_TRUE(error.contains(QLatin1String(b.why))) << error.toStdString();
    }
    // Failed sets leave the last accepted value, 64, in place.
    EXPECT_EQ(block->value("BlockSize"), 64);
    auto circle = createTransition("TCircleTransition");
    EXPECT_TRUE(circle->setValueFromText("Inward", "true", nullptr));
    // Booleans read "true" as 1; any other word, such as "maybe", is rejected.
    EXPECT_EQ(circle->value("Inward"), 1);
    EXPECT_FALSE(circle->setValueFromText("Inward", "maybe", &error));
}
