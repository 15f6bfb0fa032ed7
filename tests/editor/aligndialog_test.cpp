// "Align": the dialog's choices.
#include "dialogfixture.h"
#include "editor/dialogs/aligndialog.h"
#include "editor/widgets/radiogroup.h"

#include <gtest/gtest.h>
#include <QPushButton>

using namespace velmix;
using namespace velmix::test;

TEST(AlignDialog, StartsAtNoChangeAndReportsTheChoice) {
    struct Case {
        int horizontal, vertical;
    };
    // Every pairing of the two groups' indexes is tried, each on a fresh dialog, so the checks
    // before the clicks also prove that both groups open at index 0, "No change", every time.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        AlignDialog d;
        EXPECT_EQ(d.windowTitle(), "Align");
        auto* h = child<RadioGroup>(&d, "rgHorizontal");
        auto* v = child<RadioGroup>(&d, "rgVertical");
        EXPECT_EQ(h->itemIndex(), 0);
        EXPECT_EQ(v->itemIndex(), 0);
        EXPECT_EQ(h->button(1)->text(), "Center in &window");
        EXPECT_EQ(v->button(0)->text(), "No chan&ge");
        EXPECT_TRUE(child<QPushButton>(&d, "btnOK")->isDefault());
        h->button(c.horizontal)->click();
        v->button(c.vertical)->click();
        // Only index 1, "Center in window", turns the matching getter on; index 0 leaves it false,
        // so the case {1, 0} must centre horizontally alone.
        EXPECT_EQ(d.centerHorizontally(), c.horizontal == 1);
        EXPECT_EQ(d.centerVertically(), c.vertical == 1);
    }
}
