// A slide's own timing in the editor: "Slide Timing...", "Motion..." and "Fit to Music...", what
// they write, the strip's marks, and each one undone.
#include "canvasfixture.h"
#include "dialogfixture.h"
#include "editor/controllers/timingcommands.h"
#include "editor/dialogs/motiondialog.h"
#include "editor/dialogs/motionpicture.h"
#include "editor/dialogs/motionpreview.h"
#include "editor/frame/slideselection.h"
#include "editor/widgets/radiogroup.h"
#include "store/errors.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/slidechange.h"
#include "transitions/transition.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUndoStack>

using namespace velmix;
using namespace velmix::test;

namespace {

class TimingCommandsTest : public ThreeSlidesFixture {
protected:
    // Each edit in these tests is one step on the document's undo stack, so every call steps back
    // exactly one command and the checks that follow show the state before it.
    void undo() { document().undoStack()->undo(); }
};

} // namespace

TEST_F(TimingCommandsTest, SlideTimingGoesToTheScopeAndTheStripShowsIt) {
    showMiddleSlide();
    // The callback answers the dialog. It starts from the defaults (no own time, first transition
    // choice), then sets 3 seconds, a cut and the "selected slides" scope.
    runEntry(Command::SlideTiming, [](QWidget* d) {
        EXPECT_EQ(d->objectName(), "frmSlideTiming");
        EXPECT_FALSE(child<QCheckBox>(d, "chkOwnTime")->isChecked());
        EXPECT_EQ(child<RadioGroup>(d, "rgTransition")->itemIndex(), 0);
        child<QCheckBox>(d, "chkOwnTime")->click();
        child<QSpinBox>(d, "spnSeconds")->setValue(3);
        child<RadioGroup>(d, "rgTransition")->button(1)->click(); // none: a cut
        child<RadioGroup>(d, "rgApplyTo")->button(1)->click();    // the selected slides
        child<QPushButton>(d, "btnOK")->click();
    });
    // Only slides 0 and 2 receive the timing, while the shown middle slide 1 keeps no own seconds
    // and an empty strip mark. This shows the scope follows the selection, not the shown slide.
    for (int i : {0, 2}) {
        EXPECT_EQ(ownSlideSeconds(store(), section(i)), 3);
        EXPECT_EQ(readSlideChange(store(), section(i)).kind, SlideChange::Kind::Cut);
        EXPECT_EQ(strip->mark(i).time, "3 s");
    }
    EXPECT_EQ(ownSlideSeconds(store(), section(1)), std::nullopt);
    EXPECT_EQ(strip->mark(1), SlideStrip::Mark());
    // The undo text names the scope that was chosen, so the stack's label differs per scope.
    EXPECT_EQ(document().undoStack()->undoText(), "Apply Slide Timing to Selected Slides");

    // The slide's own transition, chosen in the transition editor that "Choose..." opens.
    // The editor opens from a queued click, so the script's timer is free to answer it.
    ModalScript script({[](QWidget* d) {
                            // Bound to the dialog as context, the queued lambda runs inside the
                            // dialog's own event loop. The nested transition editor is answered by
                            // the script's second callback before the radio group and label are
                            // read.
                            QTimer::singleShot(0, d, [d] {
                                child<QPushButton>(d, "btnChooseTransition")->click();
                                EXPECT_EQ(child<RadioGroup>(d, "rgTransition")->itemIndex(), 2);
                                EXPECT_EQ(child<QLabel>(d, "lblTransition")->text(),
                                          "Wipe, 1500 ms");
                                child<QPushButton>(d, "btnOK")->click();
                            });
                        },
                        [](QWidget* editor) {
                            EXPECT_EQ(editor->objectName(), "frmTransitionEditor");
                            child<QPushButton>(editor, "btnOK")->click();
                        }});
    // The script's callbacks answer, in order, the timing dialog and then the transition editor
    // that it opens.
    window->trigger(Command::SlideTiming);
    EXPECT_EQ(script.pending(), 0);
    const SlideChange own = readSlideChange(store(), section(1));
    ASSERT_EQ(own.kind, SlideChange::Kind::Own);
    // The stored effect is identified by its class name, which is how the check tells a wipe from
    // other transitions.
    EXPECT_STREQ(own.effect->className(), "TWipeTransition");

    // The first undo drops only the own transition, back to the project's. The second removes the
    // earlier scoped timing, so slide 0 loses its "Slide" key and its mark.
    undo();
    EXPECT_EQ(readSlideChange(store(), section(1)).kind, SlideChange::Kind::Project);
    undo();
    EXPECT_FALSE(store().keyExists(section(0), "Slide"));
    EXPECT_EQ(strip->mark(0), SlideStrip::Mark());
}

TEST_F(TimingCommandsTest, MotionIsDraggedSwappedAndPreviewed) {
    showMiddleSlide();
    runEntry(Command::Motion, [](QWidget* d) {
        EXPECT_EQ(d->objectName(), "frmMotion");
        auto* dialog = qobject_cast<MotionDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(child<QCheckBox>(d, "chkMotion")->isChecked()) << "no motion yet";
        child<QComboBox>(d, "cboPreset")->setCurrentIndex(3);
        dialog->choosePreset(3); // "Pan left to right", as activating the entry does
        EXPECT_TRUE(child<QCheckBox>(d, "chkMotion")->isChecked());
        // Choosing a preset turns motion on, and the preset combo then shows index 0 again rather
        // than the chosen entry.
        EXPECT_EQ(child<QComboBox>(d, "cboPreset")->currentIndex(), 0);
        child<QPushButton>(d, "btnSwap")->click();
        EXPECT_EQ(dialog->motion()->start, (fx::RelativeRect{0.3, 0.15, 0.7, 0.7}));

        // The end's lower right corner dragged up and left: the end grows smaller.
        auto* picture = child<MotionPicture>(d, "pnlMotionPicture");
        const QRectF end = picture->widgetRect(dialog->motion()->end);
        const QPoint corner = end.bottomRight().toPoint();
        // Dragging the end rectangle's bottom-right corner by (-40, -30) widget pixels shrinks its
        // width below 0.7, while its left edge stays at 0.0.
        dragMouse(picture, corner, corner - QPoint(40, 30));
        EXPECT_LT(dialog->motion()->end.width, 0.7);
        EXPECT_EQ(dialog->motion()->end.left, 0.0) << "the other corner stays";

        child<QComboBox>(d, "cboEasing")->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to reach the dialog's handler.
        emit child<QComboBox>(d, "cboEasing")->activated(0);
        EXPECT_EQ(dialog->motion()->easing, fx::Easing::Linear);
        // The preview runs the motion.
        auto* preview = child<MotionPreview>(d, "pnlMotionPreview");
        EXPECT_TRUE(waitFor([&] { return preview->shownFraction() > 0.0; }));
        child<QPushButton>(d, "btnOK")->click();
    });
    // The stored motion is kept so that the undo below can be compared against it field by field.
    const std::optional<fx::Motion> stored = slideMotion(store(), section(1));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->start, (fx::RelativeRect{0.3, 0.15, 0.7, 0.7}));
    EXPECT_LT(stored->end.width, 0.7);
    EXPECT_EQ(stored->easing, fx::Easing::Linear);
    EXPECT_TRUE(strip->mark(1).motion);
    EXPECT_EQ(document().undoStack()->undoText(), "Change Motion");

    // Switched off, the motion goes; undone, it comes back.
    runEntry(Command::Motion, [](QWidget* d) {
        EXPECT_TRUE(child<QCheckBox>(d, "chkMotion")->isChecked());
        child<QCheckBox>(d, "chkMotion")->click();
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(slideMotion(store(), section(1)), std::nullopt);
    EXPECT_FALSE(strip->mark(1).motion);
    // The first undo restores the motion that was switched off. The second undoes the original
    // change, leaving no motion at all.
    undo();
    EXPECT_EQ(slideMotion(store(), section(1)), stored);
    undo();
    EXPECT_EQ(slideMotion(store(), section(1)), std::nullopt);
}

// The show lasts as long as its play list: each slide keeps its share, rounded to seconds.
TEST_F(TimingCommandsTest, FitToMusicKeepsEachSlidesShare) {
    showMiddleSlide();
    QString told;
    // With no music files, the command only informs the user and writes nothing.
    runEntry(Command::FitToMusic, answerBox(QMessageBox::Ok, &told));
    EXPECT_EQ(told, "The show has no music to fit it to.");

    // Shares are set up as 5 : 10 : 5 seconds: a project default of 5, and slide 1 with its own
    // 10, for a total of 20.
    ProjectOptions options = readProjectOptions(store());
    options.seconds = 5;
    document().setProjectOptions(options);
    ProjectDocument::SlideTiming longer;
    longer.seconds = 10;
    document().setSlideTiming(ApplyScope::ThisSlide, {section(1)}, longer);
    MusicSettings music;
    music.files = {path("one.mp3"), path("two.mp3"), path("broken.mp3")};
    document().setMusicSettings(music);
    // The stub reports 89.6 s and 30 s and throws for broken.mp3. The command must catch the
    // Error, leave that file out of the total and name it in its question.
    editor->timingCommands().setSoundLength([](const QString& file) -> double {
        if (file.endsWith("broken.mp3"))
            throw Error("cannot read the music file broken.mp3: invalid data");
        return file.endsWith("one.mp3") ? 89.6 : 30.0;
    });

    QString asked;
    runEntry(Command::FitToMusic, [&](QWidget* box) {
        EXPECT_EQ(box->objectName(), "msgFitToMusic");
        asked = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // The total is 89.6 + 30 = 119.6 s, shown rounded as 2:00. Scaling each share gives 119.6 × 5
    // / 20 = 29.9, rounded to 30, and 119.6 × 10 / 20 = 59.8, rounded to 60.
    EXPECT_TRUE(asked.contains("(2:00)? 3 slides get their own time")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("broken.mp3")) << "what was left out is named";
    EXPECT_EQ(slideSeconds(store(), section(0)), 30);
    EXPECT_EQ(slideSeconds(store(), section(1)), 60);
    EXPECT_EQ(slideSeconds(store(), section(2)), 30);
    EXPECT_EQ(strip->mark(1).time, "60 s");
    EXPECT_EQ(document().undoStack()->undoText(), "Fit to Music");
    // A single undo reverts the whole fit: slide 0 returns to no own seconds and slide 1 to its
    // own 10.
    undo();
    EXPECT_EQ(ownSlideSeconds(store(), section(0)), std::nullopt);
    EXPECT_EQ(ownSlideSeconds(store(), section(1)), 10);
}
