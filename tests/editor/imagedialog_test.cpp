// "Edit Image" on the real dialog.
#include "dialogfixture.h"
#include "editor/dialogs/dialogchoices.h"
#include "editor/dialogs/imagedialog.h"
#include "editor/widgets/radiogroup.h"
#include "storekeys.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velmix;
using namespace velmix::test;

namespace {

// A laid-out picture box: left and top 30, 740 by 540, centred and stretched but not proportional.
// The dialog's bound fields and check boxes are filled from it.
render::PictureBox laidOutBox() {
    render::PictureBox box;
    box.bounds = QRect(30, 30, 740, 540);
    box.center = true;
    box.proportional = false;
    box.stretch = true;
    return box;
}

} // namespace

TEST(ImageDialog, ASlideWithoutImageKeysOpensRelativeWithMarginsOf30) {
    SlideProject p;
    QString label;
    // The first lambda opens the dialog over the store and the selection; the second is handed the
    // dialog to check and close.
    runWithDialog(
        [&] {
            return editSlideImage(nullptr, p.store, laidOutBox(), p.selection(),
                                  changeStore(p.store));
        },
        [&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Edit Image");
            EXPECT_TRUE(child<QRadioButton>(d, "rbRelative")->isChecked());
            EXPECT_EQ(child<QRadioButton>(d, "rbRelative")->text(),
                      "Relative Positiong and Sizing");
            EXPECT_EQ(child<QLineEdit>(d, "leTopMargin")->text(), "30");
            EXPECT_EQ(child<QLineEdit>(d, "leLeftMargin")->text(), "30");
            EXPECT_EQ(child<QLineEdit>(d, "leLeft")->text(), "30");
            EXPECT_EQ(child<QLineEdit>(d, "leWidth")->text(), "740");
            EXPECT_TRUE(child<QCheckBox>(d, "chkCentered")->isChecked());
            EXPECT_FALSE(child<QCheckBox>(d, "chkProportional")->isChecked());
            EXPECT_TRUE(child<QCheckBox>(d, "chkStretched")->isChecked());
            // The margin field's label is found as the label whose buddy is that field.
            auto* margin = child<QLineEdit>(d, "leTopMargin");
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->buddy() == margin)
                    label = l->text();
            child<QPushButton>(d, "btnCancel")->click();
        });
    // The label's text holds a doubled ampersand, which a label shows as one.
    EXPECT_EQ(label, "Top && Bottom Margin"); // shown as one ampersand
    // Cancel writes nothing, so the store stays unmodified.
    EXPECT_FALSE(p.store.isModified());
}

TEST(ImageDialog, BoundFieldsFollowAbsoluteAndMarginsFollowRelative) {
    // PicturePositioning holds the mode, then the left and top margins, as the fields read here
    // show; mode 0 opens in absolute mode.
    ImageDialog d(laidOutBox(), PicturePositioning{0, 12, 14});
    EXPECT_TRUE(child<QRadioButton>(&d, "rbAbsolute")->isChecked());
    EXPECT_EQ(child<QLineEdit>(&d, "leLeftMargin")->text(), "12");
    EXPECT_EQ(child<QLineEdit>(&d, "leTopMargin")->text(), "14");
    // Switching back and forth shows that the four bound fields are enabled only in absolute mode
    // and the two margin fields only in relative mode.
    for (bool absolute : {true, false, true}) {
        child<QRadioButton>(&d, absolute ? "rbAbsolute" : "rbRelative")->click();
        for (const char* name : {"leLeft", "leTop", "leWidth", "leHeight"})
            EXPECT_EQ(child<QWidget>(&d, name)->isEnabled(), absolute) << name;
        for (const char* name : {"leTopMargin", "leLeftMargin"})
            EXPECT_EQ(child<QWidget>(&d, name)->isEnabled(), !absolute) << name;
    }
    // Any value other than 1 is laid out by the bounds, and the dialog says so.
    ImageDialog two(laidOutBox(), PicturePositioning{2, 30, 30});
    // Mode 2 also opens as absolute, since only 1 means relative.
    EXPECT_TRUE(child<QRadioButton>(&two, "rbAbsolute")->isChecked());
}

TEST(ImageDialog, AbsoluteOnSelectedSlidesGivesEachTheSameBoundsAndMode0) {
    SlideProject p;
    runWithDialog(
        [&] {
            // Two slides are selected, the third and then the first, and the current slide is not
            // among them.
            return editSlideImage(nullptr, p.store, laidOutBox(), p.selection({p.all[2], p.all[0]}),
                                  changeStore(p.store));
        },
        [](QWidget* d) {
            child<QRadioButton>(d, "rbAbsolute")->click();
            child<QLineEdit>(d, "leLeft")->setText("10");
            child<QLineEdit>(d, "leTop")->setText("20");
            child<QLineEdit>(d, "leWidth")->setText("300");
            child<QLineEdit>(d, "leHeight")->setText("200");
            // laidOutBox leaves the proportional box unchecked, so this click turns it on.
            child<QCheckBox>(d, "chkProportional")->click();
            child<RadioGroup>(d, "rgApplyTo")->button(1)->click();
            child<QPushButton>(d, "btnOK")->click();
        });
    for (const QByteArray& slide : {p.all[2], p.all[0]}) {
        SCOPED_TRACE(slide.toStdString());
        // Each selected slide gets all ten keys in this write order, margins included even though
        // the mode is absolute. The top margin keeps the 30 the dialog opened with.
        EXPECT_EQ(keysInWriteOrder(p.store, slide),
                  (QList<QByteArray>{"ImageWidth", "ImageHeight", "ImageTop", "ImageLeft",
                                     "ImageCenter", "ImageStretched", "ImageProportional",
                                     "ImagePositioning", "ImageLeftMargin", "ImageTopMargin"}));
        EXPECT_EQ(p.store.readInteger(slide, "ImageLeft", 0), 10);
        EXPECT_EQ(p.store.readInteger(slide, "ImageTop", 0), 20);
        EXPECT_EQ(p.store.readInteger(slide, "ImageWidth", 0), 300);
        EXPECT_EQ(p.store.readInteger(slide, "ImageHeight", 0), 200);
        EXPECT_EQ(p.store.readInteger(slide, "ImagePositioning", 1), 0);
        EXPECT_TRUE(p.store.readBool(slide, "ImageProportional", false));
        EXPECT_EQ(p.store.readInteger(slide, "ImageTopMargin", 0), 30);
    }
    // The current slide is not selected: its placement is left as it was.
    EXPECT_TRUE(keysInWriteOrder(p.store, p.all[1]).isEmpty());
}

TEST(ImageDialog, RelativeIgnoresTheBoundsAndAnEmptyMarginIsRefused) {
    ImageDialog d(laidOutBox(), PicturePositioning{1, 30, 30});
    d.show();
    // Disabled bound fields are not converted in relative mode.
    child<QLineEdit>(&d, "leWidth")->clear();
    child<QLineEdit>(&d, "leLeftMargin")->clear();
    QString message;
    {
        // The refusal comes as a message box answered with OK, and the dialog stays open and not
        // accepted.
        ModalScript script({answerBox(QMessageBox::Ok, &message)});
        child<QPushButton>(&d, "btnOK")->click();
    }
    EXPECT_TRUE(message.contains("\"Left & Right Margin\" is empty")) << message.toStdString();
    EXPECT_NE(d.result(), QDialog::Accepted);

    // The x is not taken into the field: the margin accepted below is 45.
    QTest::keyClicks(child<QLineEdit>(&d, "leLeftMargin"), "x45");
    child<QPushButton>(&d, "btnOK")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.positioning(), (PicturePositioning{1, 45, 30}));
    // The bounds come back as they went in, since relative mode ignores the bound fields.
    EXPECT_EQ(d.box().bounds, laidOutBox().bounds);
}
