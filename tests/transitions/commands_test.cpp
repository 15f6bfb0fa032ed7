// "Transitions...", "Clear Transitions" and the player's effect over a project store.
#include "modalscript.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "storedtransition.h"
#include "transitions/componentstream.h"
#include "transitions/registry.h"
#include "transitions/transitionstorage.h"
#include "transitions/ui/transitioncommands.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QSpinBox>

using namespace velmix;

namespace {

// Name of the project-wide section that both transition keys live in.
const QByteArray kGlobal = schema::kGlobal;

// The two global keys: the class name here and, below, the settings stream that
// writeTransitionStream produces.
QByteArray storedType(const ProjectStore& s) {
    return schema::read(s, kGlobal, schema::TransitionType);
}
QByteArray storedStream(const ProjectStore& s) {
    return schema::read(s, kGlobal, schema::Transition);
}

using test::storeTransition;

} // namespace

// With nothing stored the editor opens on the wipe at 1500 ms; changing the duration to 700 and
// then cancelling must add neither key and leave the store unmodified.
TEST(TransitionCommands, NewProjectOpensTheWipeAndCancelWritesNothing) {
    ProjectStore store;
    QByteArray shownClass;
    int shownMs = 0;
    // The scripted step records what the dialog shows before changing anything, then clicks
    // Cancel.
    test::ModalScript script({[&](QWidget* w) {
        shownClass = w->findChild<QComboBox*>("cboTransition")->currentData().toByteArray();
        shownMs = w->findChild<QSpinBox*>("spnMilliseconds")->value();
        w->findChild<QSpinBox*>("spnMilliseconds")->setValue(700);
        test::click(w, "btnCancel");
    }});
    EXPECT_FALSE(editProjectTransition(store, nullptr));
    EXPECT_EQ(shownClass, "TWipeTransition");
    EXPECT_EQ(shownMs, 1500);
    EXPECT_FALSE(store.keyExists(kGlobal, schema::TransitionType.id));
    EXPECT_FALSE(store.keyExists(kGlobal, schema::Transition.id));
    EXPECT_FALSE(store.isModified());
    EXPECT_FALSE(hasProjectTransition(store));
    // The player still makes the practically instant wipe.
    auto effect = loadPlayerTransition(store);
    EXPECT_STREQ(effect->className(), "TWipeTransition");
    EXPECT_EQ(effect->milliseconds(), 1);
}

// Choosing the waterfall with column width 60 and 2000 ms and pressing OK stores both keys and
// marks the store modified.
TEST(TransitionCommands, OkStoresTheChosenClassAndReopensWithItsSettings) {
    ProjectStore store;
    test::ModalScript choose({[](QWidget* w) {
        auto* choice = w->findChild<QComboBox*>("cboTransition");
        // The combo index is taken from transitionClassNames(), so the combo must list the classes
        // in that order.
        choice->setCurrentIndex(int(transitionClassNames().indexOf("TWaterfallTransition")));
        w->findChild<QSpinBox*>("spnColumnWidth")->setValue(60);
        w->findChild<QSpinBox*>("spnMilliseconds")->setValue(2000);
        test::click(w, "btnOK");
    }});
    EXPECT_TRUE(editProjectTransition(store, nullptr));
    EXPECT_EQ(storedType(store), "TWaterfallTransition");
    EXPECT_TRUE(store.isModified());
    EXPECT_TRUE(hasProjectTransition(store));
    auto stored = readTransitionStream(storedStream(store));
    ASSERT_TRUE(stored);
    EXPECT_STREQ(stored->className(), "TWaterfallTransition");
    EXPECT_EQ(stored->value("ColumnWidth"), 60);
    EXPECT_EQ(stored->milliseconds(), 2000);

    // The project survives saving, and the editor opens on what was stored.
    ProjectStore reopened;
    // A round trip through saveToBytes and loadFromBytes checks that the settings persist, not
    // just that the live store holds them.
    reopened.loadFromBytes(store.saveToBytes());
    int columnWidth = 0, ms = 0;
    QByteArray shownClass;
    test::ModalScript check({[&](QWidget* w) {
        shownClass = w->findChild<QComboBox*>("cboTransition")->currentData().toByteArray();
        columnWidth = w->findChild<QSpinBox*>("spnColumnWidth")->value();
        ms = w->findChild<QSpinBox*>("spnMilliseconds")->value();
        test::click(w, "btnCancel");
    }});
    // Cancel on the reopened project returns false; the editor is opened only to read what it
    // shows.
    EXPECT_FALSE(editProjectTransition(reopened, nullptr));
    EXPECT_EQ(shownClass, "TWaterfallTransition");
    EXPECT_EQ(columnWidth, 60);
    EXPECT_EQ(ms, 2000);
    // And the player gets the same effect.
    auto effect = loadPlayerTransition(reopened);
    EXPECT_STREQ(effect->className(), "TWaterfallTransition");
    EXPECT_EQ(effect->value("ColumnWidth"), 60);
}

// A stored name that differs only in case is not found: a message box reports it first, then the
// editor opens on the wipe, and cancelling leaves the store unmodified.
TEST(TransitionCommands, UnknownStoredNameIsReportedThenTheEditorOpens) {
    ProjectStore store;
    // An empty settings stream goes with the bad name, so only the class lookup can fail.
    storeTransition(store, "twipetransition", {});
    QString message;
    QByteArray shownClass;
    test::ModalScript script(
        {test::answerBox(QMessageBox::Ok, &message), [&](QWidget* w) {
             shownClass = w->findChild<QComboBox*>("cboTransition")->currentData().toByteArray();
             test::click(w, "btnCancel");
         }});
    EXPECT_FALSE(editProjectTransition(store, nullptr));
    EXPECT_EQ(message, "twipetransition: not found");
    EXPECT_EQ(shownClass, "TWipeTransition");
    EXPECT_FALSE(store.isModified());
}

// Clearing asks for confirmation: Cancel keeps the stored push transition and the unmodified
// state, while OK removes both keys and marks the store modified.
TEST(TransitionCommands, ClearAsksFirstAndRemovesBothKeys) {
    ProjectStore store;
    storeTransition(store, "TPushTransition",
                    writeTransitionStream(*createTransition("TPushTransition")));
    QString question;
    test::ModalScript cancel({test::answerBox(QMessageBox::Cancel, &question)});
    EXPECT_FALSE(clearProjectTransition(store, nullptr));
    EXPECT_EQ(question, "Ok to remove transitions?");
    EXPECT_EQ(storedType(store), "TPushTransition");
    EXPECT_FALSE(store.isModified());

    test::ModalScript ok({test::answerBox(QMessageBox::Ok)});
    EXPECT_TRUE(clearProjectTransition(store, nullptr));
    EXPECT_FALSE(store.keyExists(kGlobal, schema::TransitionType.id));
    EXPECT_FALSE(store.keyExists(kGlobal, schema::Transition.id));
    EXPECT_TRUE(store.isModified());
    EXPECT_FALSE(hasProjectTransition(store));
}
