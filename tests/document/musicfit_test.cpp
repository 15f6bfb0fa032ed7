/*
 * Table test for fitSecondsToLength. Each case gives per-slide seconds, a music length and the
 * expected whole-second shares. Example: for {1,1,1} with 100.4, the length rounds to 100, each
 * share is 33.33, and the three 33s leave one second, which goes to the first slide, giving
 * {34,33,33}.
 */
#include "document/musicfit.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace velmix;

TEST(MusicFit, SharesAreKeptAndTheTotalIsTheMusicsLength) {
    struct Case {
        const char* what;
        QList<int32_t> seconds;
        double length;
        QList<int32_t> fitted;
    };
    const Case cases[] = {
        {"equal times share equally", {5, 5, 5, 5}, 120.0, {30, 30, 30, 30}},
        {"a slide twice as long stays so", {10, 5, 5}, 120.0, {60, 30, 30}},
        {"rounded to whole seconds, the rest to the largest remainders",
         {1, 1, 1},
         100.4,
         {34, 33, 33}},
        {"the length is rounded first", {3, 3}, 9.6, {5, 5}},
        {"waiting slides go on waiting", {0, 4, 0, 4}, 60.0, {0, 30, 0, 30}},
        {"every slide waiting: equal shares", {0, 0, 0}, 61.0, {21, 20, 20}},
        {"a negative time waits", {-3, 2}, 10.0, {0, 10}},
        {"each timed slide keeps at least a second", {1, 100}, 5.0, {1, 4}},
        {"music shorter than a second a slide", {5, 5, 5}, 2.0, {1, 1, 1}},
        {"absurd lengths are bounded", {1}, 1e300, {86400}},
        {"not a number counts as nothing", {2, 2}, std::nan(""), {1, 1}},
        {"no slides", {}, 60.0, {}},
    };
    // The case's text is printed with any mismatch, so a failure names its row.
    for (const Case& c : cases) {
        const QList<int32_t> fitted = fitSecondsToLength(c.seconds, c.length);
        EXPECT_EQ(fitted, c.fitted) << c.what;
    }
}
