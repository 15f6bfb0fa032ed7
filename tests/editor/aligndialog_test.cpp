// "Align": the dialog's choices and the centring arithmetic.
#include "dialogfixture.h"
#include "editor/dialogs/aligndialog.h"
#include "editor/dialogs/dialogcommands.h"
#include "editor/dialogs/radiogroup.h"

#include <gtest/gtest.h>
#include <QPushButton>

using namespace velmix;
using namespace velmix::test;

TEST(Align, CentresByHalfTheLeftoverTruncatedTowardZero) {
    struct Case {
        QRect control;
        QSize panel;
        bool h, v;
        QPoint expected;
    };
    const Case cases[] = {
        {{8, 8, 100, 21}, {800, 600}, true, true, {350, 289}},
        {{8, 8, 101, 20}, {800, 600}, true, false, {349, 8}},
        {{8, 9, 100, 20}, {800, 600}, false, true, {8, 290}},
        {{8, 9, 100, 20}, {800, 600}, false, false, {8, 9}},
        // Larger than the slide: (800 - 901) / 2 = -50 (toward zero, not -51).
        {{0, 0, 901, 603}, {800, 600}, true, true, {-50, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alignedPosition(c.control, c.panel, c.h, c.v), c.expected)
            << c.control.width() << "x" << c.control.height();
}

TEST(Align, DialogStartsAtNoChangeAndReportsTheChoice) {
    AlignDialog d;
    EXPECT_EQ(d.windowTitle(), "Align");
    auto* h = child<RadioGroup>(&d, "rgHorizontal");
    auto* v = child<RadioGroup>(&d, "rgVertical");
    EXPECT_EQ(h->itemIndex(), 0);
    EXPECT_EQ(v->itemIndex(), 0);
    EXPECT_EQ(h->button(1)->text(), "Center in &window");
    EXPECT_EQ(v->button(0)->text(), "No chan&ge");
    EXPECT_TRUE(child<QPushButton>(&d, "btnOK")->isDefault());

    std::optional<QPoint> at;
    runWithDialog(
        [&] {
            at = askAlignment(nullptr, {8, 8, 100, 20}, {800, 600});
            return at.has_value();
        },
        [](QWidget* w) {
            child<RadioGroup>(w, "rgVertical")->button(1)->click();
            child<QPushButton>(w, "btnOK")->click();
        });
    EXPECT_EQ(at, QPoint(8, 290));

    const bool confirmed = runWithDialog(
        [&] {
            return askAlignment(nullptr, {8, 8, 100, 20}, {800, 600}).has_value();
        },
        [](QWidget* w) { child<QPushButton>(w, "btnCancel")->click(); });
    EXPECT_FALSE(confirmed);
}
