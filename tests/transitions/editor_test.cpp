// The transition editor dialog, driven headless through its controls' names.
#include "modalscript.h"
#include "testutils.h"
#include "transitions/registry.h"
#include "transitions/ui/transitioneditor.h"
#include "transitions/ui/transitionpreview.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

using namespace velmix;

// An editor opened on a circle with 900 ms and Inward set must show that class, duration and
// setting, keep the circle's default softness of 24, and edit only its own copy.
TEST(TransitionEditor, ShowsTheEffectItWasOpenedOn) {
    auto circle = createTransition("TCircleTransition");
    circle->setMilliseconds(900);
    circle->setValue("Inward", 1);
    TransitionEditor editor(circle.get());
    EXPECT_EQ(editor.windowTitle(), "Transition editor");
    for (auto [name, text] :
         {std::pair{"btnOK", "OK"}, {"btnCancel", "Cancel"}, {"btnAbout", "About"}}) {
        auto* button = editor.findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->text(), text);
    }
    auto* choice = editor.findChild<QComboBox*>("cboTransition");
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->count(), 20);
    EXPECT_EQ(choice->currentData().toByteArray(), "TCircleTransition");
    EXPECT_EQ(editor.findChild<QSpinBox*>("spnMilliseconds")->value(), 900);
    EXPECT_TRUE(editor.findChild<QCheckBox*>("chkInward")->isChecked());
    EXPECT_EQ(editor.findChild<QSpinBox*>("spnSoftness")->value(), 24);
    // The editor works on a copy.
    editor.findChild<QCheckBox*>("chkInward")->setChecked(false);
    EXPECT_EQ(circle->value("Inward"), 1);
    EXPECT_EQ(editor.effect().value("Inward"), 0);
}

// Switching from the wipe to the block transition keeps the 2500 ms, removes the wipe's Direction
// combo and adds the block's own controls.
TEST(TransitionEditor, ChoosingAnotherClassShowsItsSettingsAndKeepsTheDuration) {
    auto wipe = createTransition("TWipeTransition");
    wipe->setMilliseconds(2500);
    TransitionEditor editor(wipe.get());
    auto* choice = editor.findChild<QComboBox*>("cboTransition");
    choice->setCurrentIndex(int(transitionClassNames().indexOf("TBlockTransition")));
    EXPECT_STREQ(editor.effect().className(), "TBlockTransition");
    EXPECT_EQ(editor.effect().milliseconds(), 2500);
    EXPECT_FALSE(editor.findChild<QComboBox*>("cboDirection"));
    auto* order = editor.findChild<QComboBox*>("cboOrder");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->count(), 4);
    // Index 2 of the four Order entries is expected to be boColumns.
    order->setCurrentIndex(2);
    editor.findChild<QSpinBox*>("spnBlockSize")->setValue(100);
    EXPECT_EQ(editor.effect().valueText(editor.effect().propertyIndex("Order")), "boColumns");
    EXPECT_EQ(editor.effect().value("BlockSize"), 100);
    EXPECT_EQ(editor.findChild<QSpinBox*>("spnMilliseconds")->value(), 2500);
}

// Cancel must leave the caller's effect object and its Softness of 32 untouched; OK after
// switching to the radial class must replace it with the edited effect, keeping the wipe's 1500
// ms.
TEST(TransitionEditor, OkHandsBackTheEditedEffectCancelLeavesItAlone) {
    std::unique_ptr<TransitionEffect> effect = createTransition("TWipeTransition");
    TransitionEffect* original = effect.get();
    {
        test::ModalScript script({[](QWidget* w) {
            w->findChild<QSpinBox*>("spnSoftness")->setValue(3);
            test::click(w, "btnCancel");
        }});
        EXPECT_FALSE(TransitionEditor::edit(effect, nullptr));
        // No scripted step is left over, so the dialog really appeared and was handled.
        EXPECT_EQ(script.pending(), 0);
    }
    // Still the same object, so Cancel did not swap in a copy.
    EXPECT_EQ(effect.get(), original);
    EXPECT_EQ(effect->value("Softness"), 32);
    {
        QString about;
        // Kept so that the second step, which runs inside the About box, can still reach the
        // editor; QPointer turns null if the editor is destroyed.
        QPointer<QWidget> editor;
        test::ModalScript script(
            {[&editor](QWidget* w) {
                 editor = w;
                 auto* choice = w->findChild<QComboBox*>("cboTransition");
                 choice->setCurrentIndex(int(transitionClassNames().indexOf("TRadialTransition")));
                 w->findChild<QCheckBox*>("chkClockwise")->setChecked(false);
                 // Clicked from the editor's own loop, so that the About box can be answered.
                 QTimer::singleShot(0, w, [w] { test::click(w, "btnAbout"); });
             },
             [&editor, &about](QWidget* w) {
                 test::answerBox(QMessageBox::Ok, &about)(w);
                 // OK is posted to the editor so that it is clicked after the About box closes and
                 // the editor's own loop runs again.
                 QTimer::singleShot(0, editor, [&editor] { test::click(editor, "btnOK"); });
             }});
        EXPECT_TRUE(TransitionEditor::edit(effect, nullptr));
        EXPECT_EQ(script.pending(), 0);
        EXPECT_FALSE(about.isEmpty());
    }
    EXPECT_STREQ(effect->className(), "TRadialTransition");
    EXPECT_EQ(effect->value("Clockwise"), 0);
    EXPECT_EQ(effect->milliseconds(), 1500);
}

// The shown editor's preview must start on sample slide A and then show both an in-between frame
// and slide B within five seconds of a 300 ms blend.
TEST(TransitionEditor, PreviewRunsTheEffectBetweenTwoSlides) {
    auto blend = createTransition("TBlendTransition");
    blend->setMilliseconds(300);
    TransitionEditor editor(blend.get());
    // Shown before the sample slides are made, since they are sized from the preview.
    editor.show();
    auto* preview = editor.findChild<TransitionPreview*>("pnlPreview");
    ASSERT_TRUE(preview);
    const QImage a = TransitionPreview::sampleSlide(preview->size(), 0);
    const QImage b = TransitionPreview::sampleSlide(preview->size(), 1);
    EXPECT_NE(a, b);
    // Resting on A first, then changing towards B.
    ASSERT_TRUE(test::flushEvents());
    EXPECT_EQ(preview->currentFrame(), a);
    bool sawMiddle = false, sawB = false;
    // The result is not checked here; the two flags below report which frame never appeared.
    test::waitFor(
        [&] {
            const QImage& f = preview->currentFrame();
            sawB = sawB || f == b;
            sawMiddle = sawMiddle || (f != a && f != b);
            return sawMiddle && sawB;
        },
        5000);
    EXPECT_TRUE(sawMiddle);
    EXPECT_TRUE(sawB);
}
