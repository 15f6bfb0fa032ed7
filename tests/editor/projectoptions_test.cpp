// "Project Options" on the real dialog.
#include "dialogfixture.h"
#include "editor/dialogs/dialogchoices.h"
#include "editor/dialogs/projectoptionsdialog.h"
#include "editor/widgets/radiogroup.h"
#include "store/schema.h"
#include "storekeys.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace velmix;
using namespace velmix::test;

namespace {

// Opens the dialog on the store, lets `work` change it, and confirms.
void confirmOptions(ProjectStore& store, const std::function<void(QWidget*)>& work = {}) {
    runWithDialog([&] { return editProjectOptions(nullptr, store, changeSettingsOf(store)); },
                  [&](QWidget* d) {
                      if (work)
                          work(d);
                      child<QPushButton>(d, "btnOK")->click();
                  });
}

} // namespace

TEST(ProjectOptions, ScreenSizeIsShownByItsItemAndStoredByTheItem) {
    struct Case {
        int width, height; // stored
        int item;          // shown
        int outW, outH;    // stored after OK
    };
    const Case cases[] = {
        {320, 200, 0, 320, 200},
        {640, 400, 1, 640, 400},
        {800, 600, 2, 800, 600},
        {1024, 768, 3, 1024, 768},
        {1280, 1024, 4, 1280, 1024},
        {1600, 1200, 5, 1600, 1200},
        {-1, -1, 6, -1, -1},
        {1024, 600, 2, 800, 600},
        {0, 0, 3, 1024, 768},
        // Today's sizes by width and height; a classic height still wins over "Custom...".
        {1280, 720, 7, 1280, 720},
        {1920, 1080, 8, 1920, 1080},
        {3840, 2160, 9, 3840, 2160},
        {1080, 1920, 10, 1080, 1920},
        {1920, 1200, 5, 1600, 1200},
        // Any other size within 160..7680 is shown as custom and kept as it is.
        {720, 1280, 11, 720, 1280},
        {1000, 500, 11, 1000, 500},
        {100, 500, 3, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ProjectStore store;
        store.writeInteger("Global", "Width", c.width);
        store.writeInteger("Global", "Height", c.height);
        confirmOptions(store, [&](QWidget* d) {
            EXPECT_EQ(child<RadioGroup>(d, "rgScreenSize")->itemIndex(), c.item);
        });
        EXPECT_EQ(store.readInteger("Global", "Width", 0), c.outW);
        EXPECT_EQ(store.readInteger("Global", "Height", 0), c.outH);
    }
    EXPECT_EQ(screenSizeOfItem(-1), QSize(-1, -1)); // no item chosen: full screen
    EXPECT_EQ(screenSizeItemFor(0, 600), 2);
}

TEST(ProjectOptions, CustomSizeIsTypedWithinItsRangeAndZeroSecondsSayWhatHappens) {
    ProjectStore store;
    confirmOptions(store, [](QWidget* d) {
        auto* width = child<QSpinBox>(d, "jvsWidth");
        auto* height = child<QSpinBox>(d, "jvsHeight");
        EXPECT_FALSE(width->isEnabled());
        child<RadioGroup>(d, "rgScreenSize")->button(kCustomScreenSizeItem)->click();
        EXPECT_EQ(child<RadioGroup>(d, "rgScreenSize")->button(kCustomScreenSizeItem)->text(),
                  "Custom...");
        EXPECT_TRUE(width->isEnabled());
        width->setValue(99999); // held at 7680
        height->setValue(10);   // held at 160
        auto* waits = child<QWidget>(d, "lblSecondsWait");
        EXPECT_TRUE(waits->isVisible());
        child<QSpinBox>(d, "jvsSeconds")->setValue(5);
        EXPECT_FALSE(waits->isVisible());
        child<QSpinBox>(d, "jvsSeconds")->setValue(0);
    });
    EXPECT_EQ(store.readInteger("Global", "Width", 0), 7680);
    EXPECT_EQ(store.readInteger("Global", "Height", 0), 160);
}

TEST(ProjectOptions, ANewProjectOpensOnTheDefaultsAndOkWritesAllSevenKeysInOrder) {
    ProjectStore store;
    confirmOptions(store, [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "Project Options");
        auto* pages = child<QTabWidget>(d, "pcOptions");
        EXPECT_EQ(pages->count(), 1);
        EXPECT_EQ(pages->tabText(pages->currentIndex()), "General");
        EXPECT_EQ(child<RadioGroup>(d, "rgScreenSize")->button(2)->text(), "800x600");
        EXPECT_EQ(child<RadioGroup>(d, "rgScreenSize")->itemIndex(), 2);
        EXPECT_TRUE(child<QCheckBox>(d, "chkRestart")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkShowNavBar")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkDisplayTitle")->isChecked());
        EXPECT_EQ(child<QSpinBox>(d, "jvsSeconds")->value(), 0);
        EXPECT_EQ(child<QLineEdit>(d, "txtTitle")->text(), "");
    });
    // Confirming without a change still writes every key.
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(keysInWriteOrder(store, "Global"),
              (QList<QByteArray>{"Width", "Height", "Seconds", "ShowNavBar", "Restart",
                                 "DisplayTitle", "ProjectTitle"}));
    EXPECT_EQ(readProjectOptions(store), ProjectOptions{});
}

TEST(ProjectOptions, EditedOptionsAreStoredAndShownAgain) {
    ProjectStore store;
    confirmOptions(store, [](QWidget* d) {
        child<QLineEdit>(d, "txtTitle")->setText(QString::fromUtf8("Ferien in K\xc3\xb6ln"));
        child<RadioGroup>(d, "rgScreenSize")->button(6)->click();
        auto* seconds = child<QSpinBox>(d, "jvsSeconds");
        EXPECT_EQ(seconds->maximum(), 300);
        EXPECT_EQ(seconds->singleStep(), 5);
        seconds->stepUp();
        seconds->stepUp();
        child<QCheckBox>(d, "chkShowNavBar")->click();
        child<QCheckBox>(d, "chkDisplayTitle")->click();
        child<QCheckBox>(d, "chkRestart")->click();
    });
    ProjectOptions expected;
    expected.title = "Ferien in K\xc3\xb6ln";
    expected.width = expected.height = -1;
    expected.seconds = 10;
    expected.showNavBar = expected.displayTitle = true;
    expected.restart = false;
    EXPECT_EQ(readProjectOptions(store), expected);
    confirmOptions(store, [](QWidget* d) {
        EXPECT_EQ(child<RadioGroup>(d, "rgScreenSize")->itemIndex(), 6);
        EXPECT_EQ(child<QSpinBox>(d, "jvsSeconds")->value(), 10);
        EXPECT_EQ(child<QLineEdit>(d, "txtTitle")->text(),
                  QString::fromUtf8("Ferien in K\xc3\xb6ln"));
    });
    EXPECT_EQ(readProjectOptions(store), expected);
}

TEST(ProjectOptions, SecondsStayWholeWithinZeroTo300) {
    for (auto [stored, shown] : {std::pair{7, 7}, std::pair{1000, 300}, std::pair{-5, 0}}) {
        ProjectStore store;
        store.writeInteger("Global", "Seconds", stored);
        confirmOptions(store, [shown = shown](QWidget* d) {
            EXPECT_EQ(child<QSpinBox>(d, "jvsSeconds")->value(), shown);
        });
        EXPECT_EQ(store.readInteger("Global", "Seconds", -1), shown);
    }
    // Typed: more than 300 cannot be entered.
    ProjectStore store;
    confirmOptions(store, [](QWidget* d) {
        auto* seconds = child<QSpinBox>(d, "jvsSeconds");
        seconds->selectAll();
        QTest::keyClicks(seconds, "999");
    });
    EXPECT_LE(store.readInteger("Global", "Seconds", -1), 300);
    EXPECT_GE(store.readInteger("Global", "Seconds", -1), 0);
}

TEST(ProjectOptions, CancelWritesNothing) {
    ProjectStore store;
    const bool confirmed =
        runWithDialog([&] { return editProjectOptions(nullptr, store, changeSettingsOf(store)); },
                      [](QWidget* d) {
                          child<RadioGroup>(d, "rgScreenSize")->button(0)->click();
                          child<QPushButton>(d, "btnCancel")->click();
                      });
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(store.isModified());
    EXPECT_TRUE(store.table().rows.empty());
}

TEST(ProjectOptions, TheTitleIsCutAtTheStoresLimitAsItIsTyped) {
    ProjectStore store;
    confirmOptions(store, [](QWidget* d) {
        auto* title = child<QLineEdit>(d, "txtTitle");
        title->setText(QString(250, QChar(0xE9))); // 500 bytes
        QTest::keyClicks(title, "x");
        EXPECT_EQ(title->text(), QString(250, QChar(0xE9)));
        title->setText(QString(249, QChar(0xE9)) + QString::fromUtf8("\xF0\x9F\x98\x80"));
        EXPECT_EQ(title->text(), QString(249, QChar(0xE9))); // no half of a four-byte letter
    });
    EXPECT_EQ(store.readString("Global", "ProjectTitle", ""), QString(249, QChar(0xE9)).toUtf8());
}
