// The property dialogs in the editor: reached from the window's entries and from the canvas,
// what they write, and the canvas laid out again afterwards.
#include "canvasfixture.h"
#include "dialogfixture.h"
#include "editor/canvas/slidecanvas.h"
#include "editor/canvas/slidedesigner.h"
#include "editor/controllers/canvascommands.h"
#include "editor/controllers/slidelistcommands.h"
#include "editor/frame/mainwindow.h"
#include "editor/frame/slideselection.h"
#include "editor/widgets/radiogroup.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace velmix;
using namespace velmix::test;
using Control = SlideCanvas::Control;

namespace {

class PropertyDialogsTest : public ThreeSlidesFixture {
protected:
    // The three slides with nothing left to save.
    void showMiddleSlide() {
        ThreeSlidesFixture::showMiddleSlide();
        document().setModified(false);
    }
};

} // namespace

TEST_F(PropertyDialogsTest, CaptionPropertiesEditTheShownCaptionAndTheCanvasFollows) {
    showMiddleSlide();
    runEntry(Command::CaptionProperties, [](QWidget* d) {
        EXPECT_EQ(d->objectName(), "frmEditLabel");
        EXPECT_EQ(child<QPlainTextEdit>(d, "memCaption")->toPlainText(), "B.png");
        child<QPlainTextEdit>(d, "memCaption")->setPlainText("Beach");
        child<QLineEdit>(d, "leLeft")->setText("40");
        child<RadioGroup>(d, "rgApplyTo")->button(1)->click(); // the selected slides
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(canvas->caption().text, "Beach");
    EXPECT_EQ(canvas->caption().bounds.left(), 40);
    for (int i : {0, 2}) {
        EXPECT_EQ(store().readInteger(section(i), "CaptionLeft", 0), 40);
        EXPECT_FALSE(store().keyExists(section(i), "CaptionString"));
    }
    EXPECT_TRUE(document().isModified());
    EXPECT_TRUE(enabled(Command::SaveProject));
}

TEST_F(PropertyDialogsTest, DoubleClicksAndPropertiesOpenTheControlsDialogs) {
    showMiddleSlide();
    // The picture: placed absolutely from the dialog, and shown there.
    {
        ModalScript script({[](QWidget* d) {
            EXPECT_EQ(d->objectName(), "frmEditImage");
            child<QRadioButton>(d, "rbAbsolute")->click();
            child<QLineEdit>(d, "leLeft")->setText("10");
            child<QLineEdit>(d, "leTop")->setText("12");
            child<QLineEdit>(d, "leWidth")->setText("200");
            child<QLineEdit>(d, "leHeight")->setText("100");
            child<QPushButton>(d, "btnOK")->click();
        }});
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(400, 300));
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(canvas->pictureBox().bounds, QRect(10, 12, 200, 100));
    EXPECT_EQ(store().readInteger(section(1), "ImagePositioning", 1), 0);

    // The panel: the background dialog; Cancel writes nothing.
    document().setModified(false);
    {
        ModalScript script({[](QWidget* d) {
            EXPECT_EQ(d->objectName(), "frmBackground");
            child<QRadioButton>(d, "rbImage")->click();
            child<QPushButton>(d, "btnCancel")->click();
        }});
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(5, 590));
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_FALSE(document().isModified());
    EXPECT_FALSE(store().keyExists(section(1), "BackgroundEffect"));

    // "Properties..." on the caption; F4 and F2 on the keyboard go the same way.
    QStringList opened;
    auto note = [&](QWidget* d) {
        opened << d->objectName();
        child<QPushButton>(d, "btnCancel")->click();
    };
    ModalScript script({note, note, note});
    designer->select(Control::Caption);
    designer->propertiesAction()->trigger();
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F2}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key);
    }
    EXPECT_EQ(opened, (QStringList{"frmEditLabel", "frmBackground", "frmEditLabel"}));
}

TEST_F(PropertyDialogsTest, AlignCentresTheSelectedCaptionAndWritesIt) {
    showMiddleSlide();
    designer->select(Control::Panel);
    EXPECT_FALSE(enabled(Command::Align));
    designer->select(Control::Caption);
    EXPECT_TRUE(enabled(Command::Align));
    const QRect before = canvas->caption().bounds;
    runEntry(Command::Align, [](QWidget* d) {
        EXPECT_EQ(d->objectName(), "frmAlignment");
        child<RadioGroup>(d, "rgHorizontal")->button(1)->click();
        child<RadioGroup>(d, "rgVertical")->button(1)->click();
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(store().readInteger(section(1), "CaptionLeft", 0), (800 - before.width()) / 2);
    EXPECT_EQ(store().readInteger(section(1), "CaptionTop", 0), (600 - before.height()) / 2);
    EXPECT_EQ(store().readString(section(1), "CaptionString", ""), "B.png");
}

TEST_F(PropertyDialogsTest, ProjectOptionsReLayTheCanvasWhenTheSizeChanges) {
    showMiddleSlide();
    runEntry(Command::ProjectProperties, [](QWidget* d) {
        EXPECT_EQ(d->objectName(), "frmProjectOptions");
        child<RadioGroup>(d, "rgScreenSize")->button(3)->click(); // 1024x768
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(canvas->showSize(), QSize(1024, 768));
    // The relatively placed picture follows the new size.
    EXPECT_EQ(canvas->pictureBox().bounds, QRect(30, 30, 964, 708));

    // Written by the document (an undo, say), the size takes effect at once; Cancel keeps it.
    ProjectOptions options = readProjectOptions(store());
    options.width = 640;
    options.height = 400;
    document().setProjectOptions(options);
    EXPECT_EQ(canvas->showSize(), QSize(640, 400));
    runEntry(Command::ProjectProperties, [](QWidget* d) {
        EXPECT_EQ(child<RadioGroup>(d, "rgScreenSize")->itemIndex(), 1);
        child<QPushButton>(d, "btnCancel")->click();
    });
    EXPECT_EQ(canvas->showSize(), QSize(640, 400));
    EXPECT_EQ(canvas->pictureBox().bounds, QRect(30, 30, 580, 340));
}

TEST_F(PropertyDialogsTest, MusicConfirmedEnablesSave) {
    EXPECT_FALSE(enabled(Command::SaveProject));
    runEntry(Command::Music, [](QWidget* d) {
        EXPECT_EQ(d->objectName(), "frmMusic");
        child<QCheckBox>(d, "chkSynchronize")->click();
        child<QPushButton>(d, "btnDone")->click();
    });
    EXPECT_TRUE(store().readBool("Global", "Synchronize", false));
    EXPECT_TRUE(enabled(Command::SaveProject));
}
