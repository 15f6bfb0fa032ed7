// Undo and redo in the real editor: the Edit menu's texts and keys, the tool bar, and each step
// seen on the canvas and the strip.
#include "canvasfixture.h"
#include "modalscript.h"

#include "store/schema.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace velmix::test {
namespace {

// Adds short ways to read an entry's current text, to press keys on the main window so that they
// go through its shortcuts, and to reach the document's undo stack for step counts.
class HistoryTest : public CanvasFixture {
protected:
    QString text(Command command) { return action(command)->text(); }
    void keys(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(window, key, mods); }
    QUndoStack* history() { return document().undoStack(); }
};

TEST_F(HistoryTest, ACanvasDragIsOneStepThatTheKeysAndButtonsWalk) {
    const QString path = makePicture("photo.png", QSize(400, 300), Qt::red);
    addAndWait({path});
    slides->showFirst();
    window->activateWindow();
    const QRect start = canvas->pictureBox().bounds;
    // Adding the picture is already a step, so Undo names it and Redo has nothing to do.
    EXPECT_EQ(text(Command::Undo), "Undo Add Slide");
    EXPECT_FALSE(enabled(Command::Redo));

    // A drag of 40 by 30 pixels moves the picture box by the same amount, and the whole drag is
    // one step named Move Picture.
    dragMouse(canvas, {300, 300}, {340, 330});
    const QRect moved = canvas->pictureBox().bounds;
    ASSERT_EQ(moved, start.translated(40, 30));
    EXPECT_EQ(text(Command::Undo), "Undo Move Picture");

    keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(canvas->pictureBox().bounds, start);
    // Undo does more than restore the box: the slide goes back to having no ImageLeft key at all,
    // as it was before the move.
    EXPECT_FALSE(store().keyExists(path.toUtf8(), "ImageLeft"));
    EXPECT_EQ(text(Command::Redo), "Redo Move Picture");
    keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(canvas->pictureBox().bounds, moved);
    // Undo followed by Ctrl+Y: the second redo key also lands on the moved box.
    keys(Qt::Key_Z, Qt::ControlModifier);
    keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(canvas->pictureBox().bounds, moved);

    // The tool bar's two buttons show the same entries, with pictures.
    auto* undo = window->findChild<QToolButton*>("btnUndo");
    auto* redo = window->findChild<QToolButton*>("btnRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->icon().isNull());
    EXPECT_FALSE(redo->icon().isNull());
    // The buttons walk the same history as the keys.
    undo->click();
    EXPECT_EQ(canvas->pictureBox().bounds, start);
    redo->click();
    EXPECT_EQ(canvas->pictureBox().bounds, moved);
}

TEST_F(HistoryTest, NudgesFollowingEachOtherAreOneStep) {
    const QString path = makePicture("photo.png", QSize(400, 300));
    addAndWait({path});
    slides->showFirst();
    // The click selects the picture, which the arrow keys then nudge.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {300, 300});
    ASSERT_EQ(designer->selected(), SlideCanvas::Control::Picture);
    const QRect start = canvas->pictureBox().bounds;
    const int before = history()->count();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    // Three Ctrl+Right presses of one pixel each and one Ctrl+Shift+Down of eight give 3 and 8,
    // and all four presses merge into a single step.
    EXPECT_EQ(canvas->pictureBox().bounds, start.translated(3, 8));
    EXPECT_EQ(history()->count(), before + 1);
    history()->undo();
    EXPECT_EQ(canvas->pictureBox().bounds, start);
}

TEST_F(HistoryTest, DeletingSeveralSlidesIsOneStepThatPutsThemBackWithTheirThumbnails) {
    const QStringList paths = makePictures({"A.png", "B.png", "C.png", "D.png", "E.png"});
    addAndWait(paths);
    // A click on row 1 and a Ctrl-click on row 3 select B and D.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(1).center());
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      strip->visualRect(3).center());
    const int before = history()->count();
    action(Command::DeleteSlides)->trigger();
    EXPECT_EQ(stripNames(), (QStringList{"A.png", "C.png", "E.png"}));
    EXPECT_EQ(history()->count(), before + 1);
    // The step's name carries the number of slides deleted.
    EXPECT_EQ(text(Command::Undo), "Undo Delete 2 Slides");

    action(Command::Undo)->trigger();
    EXPECT_EQ(stripNames(), (QStringList{"A.png", "B.png", "C.png", "D.png", "E.png"}));
    // After the undo, the document's image list and the strip agree again.
    EXPECT_EQ(imageList(), stripNames());
    // Restored slides come back with their thumbnails ready, and none are still waiting to be
    // made.
    EXPECT_EQ(strip->pendingThumbnails(), 0);
    for (int i = 0; i < strip->count(); ++i)
        EXPECT_EQ(strip->thumbnailState(i), SlideStrip::Thumbnail::Ready) << i;
    // The slide's settings return too, such as its Font key.
    EXPECT_TRUE(store().keyExists(paths[3].toUtf8(), "Font"));
    EXPECT_EQ(window->statusText(0), "Total Slides: 5");

    // Redoing the delete takes away the slide on the canvas: the canvas follows.
    slides->showEntry(3);
    strip->selectOnly(3);
    // D, the slide on the canvas, is deleted again, and the canvas moves off it.
    action(Command::Redo)->trigger();
    EXPECT_EQ(stripNames(), (QStringList{"A.png", "C.png", "E.png"}));
    EXPECT_NE(currentSlide(), paths[3]);
}

// Saving marks the current step. Walking back to it makes the document unmodified and disables
// Save, and walking away from it enables Save again.
TEST_F(HistoryTest, UndoingToTheSavedStepDisablesSaveAndNewClearsTheHistory) {
    const QStringList paths = makePictures({"A.png", "B.png"});
    addAndWait(paths);
    const QString file = dir.filePath("show.vlx");
    document().setFileName(file);
    document().save();
    EXPECT_FALSE(enabled(Command::SaveProject));
    slides->showFirst();
    render::SlideBackground blue = canvas->background();
    blue.colorStart = 0xff0000;
    blue.effect = render::BackgroundEffect::Flat;
    document().setBackground(ApplyScope::AllSlides, document().slides(), blue);
    EXPECT_EQ(text(Command::Undo), "Undo Apply Background to All Slides");
    EXPECT_EQ(canvas->background().colorStart, 0xff0000);
    EXPECT_TRUE(enabled(Command::SaveProject));
    action(Command::Undo)->trigger();
    // After the undo, the background's start colour is the one it had before the change.
    EXPECT_EQ(canvas->background().colorStart, 16777215);
    EXPECT_FALSE(enabled(Command::SaveProject));
    EXPECT_FALSE(document().isModified());
    action(Command::Redo)->trigger();
    EXPECT_TRUE(enabled(Command::SaveProject));

    // New Project asks to save the change; answered No, the history is gone.
    ModalScript script({[](QWidget* w) { click(w, "btnDontSave"); }});
    // The scripted Don't Save answer lets New Project go on. The cleared stack leaves Undo
    // disabled and its text without a step name.
    action(Command::NewProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(history()->count(), 0);
    EXPECT_FALSE(enabled(Command::Undo));
    EXPECT_EQ(text(Command::Undo), "Undo");
}

} // namespace
} // namespace velmix::test
