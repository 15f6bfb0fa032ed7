/*
 * Drives ProjectDocument through add, move, remove, settings, timing, motion, save, load and store
 * replacement. Each test checks the rows written, the signals sent, the undo step text and count,
 * and the modified flag. Undo is checked against saveToBytes: undoing must restore the store byte
 * for byte. The DocumentTest fixture gives each test a fresh document, a temporary folder and one
 * font.
 */
#include "document/projectdocument.h"

#include "store/errors.h"
#include "store/motiontext.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "store/slidetiming.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace velmix;

namespace {

// Section names of the rows in the order they are saved.
QList<QByteArray> rowKeys(const ProjectStore& store) {
    // std::get throws if either of the first two cells is not a QByteArray. A key is section plus
    // "/" plus identifier.
    QList<QByteArray> keys;
    for (const Row* row : store.table().orderedRows())
        keys.append(std::get<QByteArray>(*row->cells[0]) + "/" +
                    std::get<QByteArray>(*row->cells[1]));
    return keys;
}

class DocumentTest : public ::testing::Test {
protected:
    // Writes a one-byte file so that the path exists on disk, then returns its UTF-8 path for use
    // as a slide or music entry.
    QByteArray picture(const char* name) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return path.toUtf8();
    }
    // Declared before doc, so the document is destroyed before the folder holding its saved files.
    QTemporaryDir dir;
    ProjectDocument doc;
    FontSpec tahoma{"Tahoma", kColorWindowText, 8};
};

} // namespace

TEST_F(DocumentTest, AddingWritesFontThenShowCaptionAndTheListOnceAtTheEnd) {
    QSignalSpy modified(&doc, &ProjectDocument::modifiedChanged);
    QSignalSpy list(&doc, &ProjectDocument::slideListChanged);
    // The repeated A in the same call is dropped, and only the paths actually added come back.
    EXPECT_EQ(doc.addSlides({"/p/A.jpg", "/p/B.jpg", "/p/A.jpg"}, tahoma),
              (QList<QByteArray>{"/p/A.jpg", "/p/B.jpg"}));
    // B is already listed, so nothing is added; the undo count of 1 below shows no step was
    // pushed.
    EXPECT_TRUE(doc.addSlides({"/p/B.jpg"}, tahoma).isEmpty());
    // Each slide writes Font, then ShowCaption, and the image list is written once after all
    // slides.
    EXPECT_EQ(rowKeys(doc.store()),
              (QList<QByteArray>{"/p/A.jpg/Font", "/p/A.jpg/ShowCaption", "/p/B.jpg/Font",
                                 "/p/B.jpg/ShowCaption", "Global/ImageList"}));
    EXPECT_EQ(schema::read(doc.store(), "/p/A.jpg", schema::Font), tahoma);
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
    // One list signal for the whole call, not one per slide.
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_TRUE(modified.first().first().toBool());
    EXPECT_EQ(doc.undoStack()->count(), 1);
    // The step is named by the number of slides added: 2, not the 3 paths passed.
    EXPECT_EQ(doc.undoStack()->undoText(), "Add 2 Slides");

    // Undone, the project is the empty one it was: no rows, not modified.
    doc.undoStack()->undo();
    EXPECT_EQ(doc.slideCount(), 0);
    EXPECT_TRUE(rowKeys(doc.store()).isEmpty());
    EXPECT_FALSE(doc.isModified());
    // The undo sends the second list signal.
    EXPECT_EQ(list.count(), 2);
    doc.undoStack()->redo();
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{"/p/A.jpg", "/p/B.jpg"}));
    EXPECT_EQ(rowKeys(doc.store()).size(), 5);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, ADropThatChangesNothingIsNoStep) {
    doc.addSlides({"/p/A.jpg", "/p/B.jpg"}, tahoma);
    doc.setModified(false);
    // Dropping B on its own place returns its index, pushes no step and leaves the modified flag
    // off.
    EXPECT_EQ(doc.moveSlides({1}, 1), QList<int>{1}); // a drop that changes nothing
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.undoStack()->count(), 1);
    // Moving B onto index 0 is a real change: a new step, and the image list row is rewritten.
    doc.moveSlides({1}, 0);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList),
              (QList<QByteArray>{"/p/B.jpg", "/p/A.jpg"}));
    doc.undoStack()->undo();
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{"/p/A.jpg", "/p/B.jpg"}));
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
    // Undoing back to the step where modified was cleared makes the document unmodified again.
    EXPECT_FALSE(doc.isModified());
}

TEST_F(DocumentTest, RemovingErasesEverySlideKeyAndUndoPutsThemBackInTheirPlaces) {
    doc.addSlides({"/p/A.jpg", "/p/B.jpg", "/p/C.jpg", "/p/D.jpg"}, tahoma);
    render::Caption caption;
    caption.text = "b";
    // Gives B a CaptionString key, so removal must erase more than the keys addSlides wrote.
    doc.setCaption(ApplyScope::ThisSlide, {"/p/B.jpg"}, caption, "/p/B.jpg");
    const QByteArray before = doc.store().saveToBytes();
    QSignalSpy list(&doc, &ProjectDocument::slideListChanged);
    // Indexes arrive unsorted; the removal is still one step with one list signal.
    doc.removeSlides({3, 1, 2});
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(doc.slides(), QList<QByteArray>{"/p/A.jpg"});
    EXPECT_FALSE(doc.store().keyExists("/p/B.jpg", "CaptionString"));
    EXPECT_FALSE(doc.store().keyExists("/p/C.jpg", "Font"));
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
    EXPECT_EQ(doc.undoStack()->undoText(), "Delete 3 Slides");

    // The rows come back under their own ids: the project saves as before, row for row.
    doc.undoStack()->undo();
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg", "/p/D.jpg"}));
    // Undo restores the rows under their former positions, so the saved bytes match exactly.
    EXPECT_EQ(doc.store().saveToBytes(), before);
    doc.undoStack()->redo();
    EXPECT_EQ(doc.slides(), QList<QByteArray>{"/p/A.jpg"});
    EXPECT_FALSE(doc.store().keyExists("/p/D.jpg", "Font"));
}

TEST_F(DocumentTest, SlideSettingsAreOneStepPerScopeNamedByIt) {
    const QList<QByteArray> all{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg"};
    doc.addSlides(all, tahoma);
    QSignalSpy changed(&doc, &ProjectDocument::slideChanged);
    render::SlideBackground red;
    red.colorStart = red.colorEnd = 255;
    red.effect = render::BackgroundEffect::Flat;
    doc.setBackground(ApplyScope::AllSlides, all, red);
    EXPECT_EQ(doc.undoStack()->undoText(), "Apply Background to All Slides");
    // One slideChanged per slide in the scope: 3 for AllSlides.
    EXPECT_EQ(changed.count(), 3);
    render::PictureBox box;
    box.bounds = QRect(1, 2, 30, 40);
    doc.setPictureBox(ApplyScope::SelectedSlides, {all[2]}, box, {});
    EXPECT_EQ(doc.undoStack()->undoText(), "Apply Image to Selected Slides");
    // Three steps: add, background and picture box.
    EXPECT_EQ(doc.undoStack()->count(), 3);

    doc.undoStack()->undo();
    EXPECT_FALSE(doc.store().keyExists(all[2], "ImageLeft"));
    doc.undoStack()->undo();
    for (const QByteArray& slide : all)
        EXPECT_FALSE(doc.store().keyExists(slide, "ColorStart")) << slide.constData();
    // 3 for the background, 1 for the box, then 1 for undoing the box and 3 for undoing the
    // background.
    EXPECT_EQ(changed.count(), 3 + 1 + 1 + 3); // each undo tells the slides it touched
    doc.undoStack()->redo();
    for (const QByteArray& slide : all)
        EXPECT_EQ(schema::read(doc.store(), slide, schema::ColorStart), 255);
}

TEST_F(DocumentTest, NudgesOfOneControlMergeButDragsAndOtherControlsDoNot) {
    doc.addSlides({"/p/A.jpg", "/p/B.jpg"}, tahoma);
    using Move = ProjectDocument::Move;
    doc.movePicture("/p/A.jpg", QRect(10, 10, 100, 100), Move::Drag);
    // Consecutive nudges of the same slide merge into one step. The fourth-argument flag on the
    // third nudge does not break the merge.
    doc.movePicture("/p/A.jpg", QRect(11, 10, 100, 100), Move::Nudge);
    doc.movePicture("/p/A.jpg", QRect(12, 10, 100, 100), Move::Nudge);
    doc.movePicture("/p/A.jpg", QRect(12, 10, 101, 100), Move::Nudge, true);
    EXPECT_EQ(doc.undoStack()->count(), 3); // add, drag, the nudges
    // A nudge on another slide is a step of its own.
    doc.movePicture("/p/B.jpg", QRect(5, 5, 50, 50), Move::Nudge);
    doc.movePicture("/p/A.jpg", QRect(20, 20, 100, 100), Move::Drag);
    // Drags never merge. With the flag set, the step is named Size Picture.
    doc.movePicture("/p/A.jpg", QRect(21, 20, 110, 100), Move::Drag, true);
    EXPECT_EQ(doc.undoStack()->count(), 6);
    // Steps by index: 0 add, 1 drag, 2 merged nudges, 3 B's nudge, 4 drag, 5 drag with flag.
    EXPECT_EQ(doc.undoStack()->text(2), "Move Picture"); // the nudges, named by the first
    EXPECT_EQ(doc.undoStack()->text(5), "Size Picture");

    for (int i = 0; i < 3; ++i)
        doc.undoStack()->undo();
    // Undoing steps 5, 4 and 3 leaves A at the last nudge's left edge, 12.
    EXPECT_EQ(schema::read(doc.store(), "/p/A.jpg", schema::ImageLeft), 12);
    doc.undoStack()->undo(); // all the nudges at once
    // One undo reverts all three nudges to the drag's left edge, 10.
    EXPECT_EQ(schema::read(doc.store(), "/p/A.jpg", schema::ImageLeft), 10);
    EXPECT_EQ(schema::read(doc.store(), "/p/A.jpg", schema::ImageWidth), 100);
}

TEST_F(DocumentTest, UndoReachesTheSavedStateExactly) {
    doc.addSlides({"/p/A.jpg", "/p/B.jpg", "/p/C.jpg"}, tahoma);
    doc.setFileName(dir.filePath("show.vlx"));
    doc.save();
    QFile saved(doc.fileName());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();

    QSignalSpy modified(&doc, &ProjectDocument::modifiedChanged);
    render::SlideBackground green;
    green.colorStart = 0x00ff00;
    green.effect = render::BackgroundEffect::Flat;
    doc.setBackground(ApplyScope::AllSlides, doc.slides(), green);
    doc.movePicture("/p/B.jpg", QRect(3, 4, 50, 60));
    doc.moveSlides({2}, 0);
    doc.removeSlides({0, 1});
    ProjectOptions options;
    options.title = "title";
    doc.setProjectOptions(options);
    // A slide's own time, change and motion: new keys that go again on undo.
    ProjectDocument::SlideTiming timing;
    timing.seconds = 7;
    timing.change.kind = SlideChange::Kind::Cut;
    doc.setSlideTiming(ApplyScope::AllSlides, doc.slides(), timing);
    doc.setMotion(ApplyScope::ThisSlide, {doc.slides().first()},
                  fx::Motion{{0, 0, 1, 1}, {0.25, 0.25, 0.5, 0.5}, fx::Easing::Linear});
    doc.fitSlideSeconds({{doc.slides().first(), 12}});
    EXPECT_TRUE(doc.isModified());
    // Eight edits follow the save: background, move picture, move slides, remove, options, timing,
    // motion and fit. Eight undos return to the saved step.
    for (int step = 0; step < 8; ++step)
        doc.undoStack()->undo();
    EXPECT_FALSE(doc.isModified());
    // One signal on the first edit (true) and one on reaching the saved step (false).
    EXPECT_EQ(modified.count(), 2);

    // Saving the undone project writes the file it undid to, byte for byte.
    doc.setFileName(dir.filePath("again.vlx"));
    doc.save();
    QFile again(doc.fileName());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
    // Saving keeps the history; redoing past the saved step sets Modified again.
    EXPECT_EQ(doc.undoStack()->count(), 9);
    doc.undoStack()->redo();
    EXPECT_TRUE(doc.isModified());
    doc.undoStack()->undo();
    EXPECT_FALSE(doc.isModified());
}

TEST_F(DocumentTest, LoadingDropsMissingPicturesAndMusicAndReportsThem) {
    // A, C and song exist on disk; B and lost are only paths.
    const QByteArray a = picture("A.jpg"), c = picture("C.jpg"), song = picture("song.wav");
    const QByteArray b = dir.filePath("B.jpg").toUtf8();
    const QByteArray lost = dir.filePath("lost.mp3").toUtf8();
    auto store = std::make_unique<ProjectStore>();
    schema::write(*store, schema::kGlobal, schema::ImageList, {a, b, c});
    // The missing track is listed twice, and both entries are reported below.
    schema::write(*store, schema::kGlobal, schema::Music, {lost, song, lost});
    store->writeString(b, "CaptionString", "gone");
    store->setModified(false);
    doc.replaceStore(std::move(store));
    // replaceStore starts an empty slide list; the image list key is read only by loadSlideList.
    ASSERT_EQ(doc.slideCount(), 0);

    QList<QByteArray> progress;
    const ProjectDocument::Missing missing =
        doc.loadSlideList([&](const QByteArray& path) { progress.append(path); });
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{a, c}));
    EXPECT_EQ(progress, doc.slides());
    // A missing slide is reported by its file name alone, while missing music keeps its full path.
    EXPECT_EQ(missing.slides, QList<QByteArray>{"B.jpg"});
    EXPECT_EQ(missing.music, (QList<QByteArray>{lost, lost}));
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList), doc.slides());
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::Music), QList<QByteArray>{song});
    // A dropped slide's keys are erased from the store as well.
    EXPECT_FALSE(doc.store().keyExists(b, "CaptionString"));
}

TEST_F(DocumentTest, ReplacingTheStoreTellsEveryViewAndStartsAnEmptyListAndHistory) {
    doc.addSlides({"/p/A.jpg"}, tahoma);
    QSignalSpy before(&doc, &ProjectDocument::aboutToReplaceStore);
    QSignalSpy after(&doc, &ProjectDocument::storeReplaced);
    QSignalSpy modified(&doc, &ProjectDocument::modifiedChanged);
    QSignalSpy name(&doc, &ProjectDocument::fileNameChanged);
    auto store = std::make_unique<ProjectStore>();
    store->setFileName("/p/new.vlx");
    doc.replaceStore(std::move(store));
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(name.count(), 1);
    // Replacement reports the new store as unmodified.
    ASSERT_EQ(modified.count(), 1);
    EXPECT_FALSE(modified.first().first().toBool());
    EXPECT_EQ(doc.slideCount(), 0);
    EXPECT_EQ(doc.fileName(), "/p/new.vlx");
    // The history of the old store is discarded.
    EXPECT_EQ(doc.undoStack()->count(), 0);
}

TEST_F(DocumentTest, SnapshotIsUntouchedByLaterEditsAndReplacement) {
    ProjectOptions options;
    options.width = 1024;
    doc.setProjectOptions(options);
    // The snapshot is a shared store that later edits and replacement leave unchanged.
    const std::shared_ptr<const ProjectStore> snap = doc.snapshot();
    options.width = 640;
    doc.setProjectOptions(options);
    doc.replaceStore(std::make_unique<ProjectStore>());
    EXPECT_EQ(schema::read(*snap, schema::kGlobal, schema::Width), 1024);
}

TEST_F(DocumentTest, SaveClearsModifiedAndAFailedSaveKeepsIt) {
    doc.addSlides({"/p/A.jpg"}, tahoma);
    doc.setFileName(dir.filePath("show.vlx"));
    doc.save();
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(
        ProjectDocument::readProject(doc.fileName())->readBool("/p/A.jpg", "ShowCaption", false),
        true);

    doc.addSlides({"/p/B.jpg"}, tahoma);
    QDir(dir.path()).mkdir("folder.vlx");
    doc.setFileName(dir.filePath("folder.vlx")); // a folder where the file should go
    // A folder at the target path makes save throw Error, and the modified flag stays set.
    EXPECT_THROW(doc.save(), Error);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(DocumentTest, ReadingABrokenOrMissingFileThrows) {
    QFile bad(dir.filePath("bad.vlx"));
    bad.open(QIODevice::WriteOnly);
    bad.write("not a project");
    bad.close();
    // Unparseable content and a missing file both throw rather than returning an empty project.
    EXPECT_THROW(ProjectDocument::readProject(bad.fileName()), Error);
    EXPECT_THROW(ProjectDocument::readProject(dir.filePath("none.vlx")), Error);
}

TEST_F(DocumentTest, ASlidesOwnTimingAndMotionAreStepsWrittenOnlyWhenSet) {
    const QList<QByteArray> all{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg"};
    doc.addSlides(all, tahoma);
    const QByteArray plain = doc.store().saveToBytes();
    QSignalSpy changed(&doc, &ProjectDocument::slideChanged);

    ProjectDocument::SlideTiming timing;
    // Zero seconds is stored as an own key of 0, distinct from the absent key that reads as
    // nullopt.
    timing.seconds = 0; // waits for the user
    std::shared_ptr<TransitionEffect> curl = createTransition("TPageTransition");
    curl->setMilliseconds(900);
    // An Own change carries its effect object, whose class name and duration are read back below.
    timing.change = {SlideChange::Kind::Own, curl};
    doc.setSlideTiming(ApplyScope::SelectedSlides, {all[0], all[2]}, timing);
    EXPECT_EQ(doc.undoStack()->undoText(), "Apply Slide Timing to Selected Slides");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(ownSlideSeconds(doc.store(), all[2]), 0);
    EXPECT_EQ(ownSlideSeconds(doc.store(), all[1]), std::nullopt);
    const SlideChange stored = readSlideChange(doc.store(), all[0]);
    ASSERT_EQ(stored.kind, SlideChange::Kind::Own);
    EXPECT_STREQ(stored.effect->className(), "TPageTransition");
    EXPECT_EQ(stored.effect->milliseconds(), 900);

    const fx::Motion zoom{{0, 0, 1, 1}, {0.25, 0.25, 0.5, 0.5}, fx::Easing::HoldThenMove};
    doc.setMotion(ApplyScope::ThisSlide, {all[1]}, zoom);
    // With ThisSlide scope, the step is named Change Motion rather than by scope.
    EXPECT_EQ(doc.undoStack()->undoText(), "Change Motion");
    EXPECT_EQ(slideMotion(doc.store(), all[1]), zoom);

    // Back to the project's: the keys go, so the project saves as it did before any of it.
    doc.setSlideTiming(ApplyScope::AllSlides, all, {});
    doc.setMotion(ApplyScope::AllSlides, all, std::nullopt);
    EXPECT_EQ(doc.store().saveToBytes(), plain);
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    // The first two undos bring back the zoom and B's timing keys.
    EXPECT_EQ(slideMotion(doc.store(), all[1]), zoom);
    EXPECT_EQ(readSlideChange(doc.store(), all[2]).kind, SlideChange::Kind::Own);
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    // Two more undos revert the first motion and timing steps, back to plain.
    EXPECT_EQ(doc.store().saveToBytes(), plain);
    doc.undoStack()->redo();
    EXPECT_EQ(ownSlideSeconds(doc.store(), all[0]), 0);

    // Fitting is one step over every slide it times.
    doc.fitSlideSeconds({{all[0], 40}, {all[1], 80}});
    EXPECT_EQ(doc.undoStack()->undoText(), "Fit to Music");
    EXPECT_EQ(slideSeconds(doc.store(), all[1]), 80);
    doc.undoStack()->undo();
    EXPECT_EQ(ownSlideSeconds(doc.store(), all[0]), 0);
    EXPECT_EQ(ownSlideSeconds(doc.store(), all[1]), std::nullopt);
}
