// The pixel library's own arithmetic: its trigonometry against the C library in double
// precision, its rounding against std::lround, and its choice generator against the standard
// Mersenne twister and Qt's seeded generator (which the random effect used before).
#include "effects/detmath.h"
#include "effects/effects.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <random>

using namespace velmix;

namespace {

// Float arguments spread over a range, ends included.
template <typename F> int countMismatches(float lo, float hi, int steps, F&& mismatch) {
    int count = 0;
    for (int i = 0; i <= steps; ++i) {
        const float x = lo + (hi - lo) * float(i) / float(steps);
        count += mismatch(x) ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(DeterministicMath, TrigonometryIsTheDoubleResultRoundedToFloat) {
    // The effects call sin with arguments up to a few hundred (pattern rows and columns over
    // tens), asin within -1..1 and hypot with pixel distances.
    EXPECT_EQ(countMismatches(-400.f, 400.f, 400000,
                              [](float x) { return fx::sin(x) != float(std::sin(double(x))); }),
              0);
    EXPECT_EQ(countMismatches(-400.f, 400.f, 400000,
                              [](float x) { return fx::cos(x) != float(std::cos(double(x))); }),
              0);
    EXPECT_EQ(countMismatches(-1.f, 1.f, 400000,
                              [](float x) { return fx::asin(x) != float(std::asin(double(x))); }),
              0);
    EXPECT_EQ(countMismatches(-2000.f, 2000.f, 100000,
                              [](float x) {
                                  const float y = 0.37f * x + 11.f;
                                  return fx::hypot(x, y) != float(std::hypot(double(x), double(y)));
                              }),
              0);
    // Exact values where the quadrant logic turns.
    EXPECT_EQ(fx::sin(0.f), 0.f);
    EXPECT_EQ(fx::cos(0.f), 1.f);
    EXPECT_EQ(fx::asin(1.f), float(M_PI / 2));
    EXPECT_EQ(fx::asin(-1.f), -float(M_PI / 2));
    EXPECT_EQ(fx::hypot(3.f, 4.f), 5.f);
}

TEST(DeterministicMath, RoundingMatchesLround) {
    for (float x : {0.f, 0.49999997f, 0.5f, 1.5f, 2.5f, -0.5f, -2.5f, -2.4999998f, 255.5f, 1919.5f,
                    1e6f + 0.5f, 8388607.5f, -3.75f})
        EXPECT_EQ(fx::lround(x), std::lround(x)) << x;
}

TEST(MersenneTwister, RepeatsTheStandardGeneratorAndQtsSeededOne) {
    for (uint32_t seed : {0u, 1u, 2u, 5489u, 20261214u, 0xffffffffu}) {
        std::seed_seq sequence{seed};
        std::mt19937 standard(sequence);
        fx::MersenneTwister ours(seed);
        QRandomGenerator qt(seed);
        fx::MersenneTwister bounded(seed);
        for (int i = 0; i < 2000; ++i) // past the first regeneration of the state (624 words)
            ASSERT_EQ(ours.next(), standard()) << "seed " << seed << " draw " << i;
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(bounded.bounded(18), uint32_t(qt.bounded(18))) << "seed " << seed;
    }
}

TEST(RandomEffect, ASeedRepeatsItsChoicesAndNeverPicksTheSameTwiceInARow) {
    fx::Random a, b;
    a.reseed(7);
    b.reseed(7);
    fx::Kind previous = a.chosenKind();
    for (int run = 0; run < 200; ++run) {
        a.start();
        b.start();
        ASSERT_EQ(a.chosenKind(), b.chosenKind());
        ASSERT_NE(a.chosenKind(), previous);
        ASSERT_NE(a.chosenKind(), fx::Kind::Random);
        previous = a.chosenKind();
    }
}

TEST(EffectKinds, NamesAndKindsMapBothWays) {
    for (int k = 0; k < fx::kKindCount; ++k) {
        fx::Kind kind;
        ASSERT_TRUE(fx::kindFromName(fx::kindName(fx::Kind(k)), &kind));
        EXPECT_EQ(int(kind), k);
        fx::Effect* effect = fx::createEffect(kind);
        EXPECT_EQ(effect->kind(), kind);
        delete effect;
    }
    fx::Kind kind;
    EXPECT_FALSE(fx::kindFromName("TWipe", &kind));
    EXPECT_FALSE(fx::kindFromName("TWipeTransitionX", &kind));
    EXPECT_FALSE(fx::kindFromName("twipetransition", &kind));
    EXPECT_EQ(fx::kindName(fx::Kind(fx::kKindCount)), nullptr);
}
