// New, Open, Reopen, Save, Save As, Exit: the save prompt, captions, the recent list, the report
// of missing files and the failures.
#include "document/projectdocument.h"
#include "document/recentfiles.h"
#include "editor/dialogs/foldermemory.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QWindow>

using namespace velmix;
using namespace velmix::test;

namespace {

// A file that cannot be opened gives empty bytes, so a missing file compares as empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Cancel keeps the project open and modified. Don't Save goes on to a new project and leaves the
// file's bytes as they were. Save writes the file first and then goes on.
TEST_F(EditorTest, SavePromptAnswers) {
    struct Case {
        const char* button;
        bool goesOn;
        bool saved;
    };
    const Case cases[] = {
        {"btnCancel", false, false}, {"btnDontSave", true, false}, {"btnSave", true, true}};
    for (const Case& c : cases) {
        // Each case writes its own project file and starts a fresh editor, so no case depends on
        // the one before it.
        const QString file = project("prompt.vlx", {});
        start({file});
        modify();
        const QByteArray before = fileBytes(file);
        QString promptCaption, promptText;
        ModalScript script({[&](QWidget* w) {
            promptCaption = w->windowTitle();
            promptText = w->findChild<QLabel*>("Label1")->text();
            click(w, c.button);
        }});
        action(Command::NewProject)->trigger();
        EXPECT_EQ(script.pending(), 0) << c.button;
        EXPECT_EQ(promptCaption, "New Project");
        EXPECT_EQ(promptText,
                  "Current project has changed.  Do you wish to save it before continuing?");
        // If New went ahead, the document has no file name and is unmodified; if it was cancelled,
        // the name and the change remain.
        EXPECT_EQ(editor->document().fileName().isEmpty(), c.goesOn) << c.button;
        EXPECT_EQ(editor->document().isModified(), !c.goesOn) << c.button;
        EXPECT_EQ(fileBytes(file) != before, c.saved) << c.button;
        EXPECT_EQ(caption(),
                  c.goesOn ? "Nordwyn Velmix! V1.0" : "Nordwyn Velmix! V1.0 - prompt.vlx");
    }
}

// Choosing Save for an untitled project opens a save dialog. Cancelling it abandons the whole
// Open: no file is written and the change is kept.
TEST_F(EditorTest, SavePromptWithoutAFileAsksForOneAndCancellingStops) {
    start();
    modify();
    ModalScript script({clickButton("btnSave"), cancelDialog()});
    action(Command::OpenProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(editor->document().isModified());
    EXPECT_TRUE(editor->document().fileName().isEmpty());
    EXPECT_FALSE(QFile::exists(path("untitled.vlx")));
}

TEST_F(EditorTest, OpenAfterSavingInThePromptThenCancellingKeepsTheSavedProject) {
    start();
    modify();
    // Three windows are answered in turn: the prompt, the save dialog and then the open dialog.
    ModalScript script({clickButton("btnSave"), chooseFile(path("saved.vlx")), cancelDialog()});
    action(Command::OpenProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(QFile::exists(path("saved.vlx")));
    EXPECT_FALSE(editor->document().isModified());
    // The prompt's save changes neither the caption nor the recent list.
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0");
    EXPECT_TRUE(editor->recent().isEmpty());
}

// Each command sets its own caption. Save and Save As give "Nordwyn Velmix! -name", with no
// version; Open gives "V1.0 - name"; the recent-list entry gives "V1.0 -name".
TEST_F(EditorTest, EachCommandSetsItsOwnCaptionAndTheRecentList) {
    start();
    modify();
    {
        ModalScript script({chooseFile(path("Trip"))}); // the extension is added
        action(Command::SaveProject)->trigger();
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(caption(), "Nordwyn Velmix! -Trip.vlx");
    EXPECT_TRUE(QFile::exists(path("Trip.vlx")));
    EXPECT_FALSE(editor->document().isModified());
    {
        ModalScript script({chooseFile(path("Other.vlx"))});
        action(Command::SaveProjectAs)->trigger();
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(caption(), "Nordwyn Velmix! -Other.vlx");
    // The file saved most recently is listed first.
    EXPECT_EQ(editor->recent().entries(), (QStringList{path("Other.vlx"), path("Trip.vlx")}));
    {
        ModalScript script({chooseFile(path("Trip.vlx"))});
        action(Command::OpenProject)->trigger();
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0 - Trip.vlx");
    // Already listed: the entry does not move.
    EXPECT_EQ(editor->recent().entries(), (QStringList{path("Other.vlx"), path("Trip.vlx")}));
    // mruEntry0 is the top recent entry, Other.vlx here.
    editor->window().findChild<QMenu*>("mru")->findChild<QAction*>("mruEntry0")->trigger();
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0 -Other.vlx");
    EXPECT_EQ(editor->document().fileName(), path("Other.vlx"));
    action(Command::NewProject)->trigger();
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0");
    EXPECT_TRUE(editor->document().fileName().isEmpty());
}

// A save dialog that is cancelled leaves no .vlx file in the folder.
TEST_F(EditorTest, SavingWithoutAFileAndCancellingSavesNothing) {
    start();
    modify();
    ModalScript script({cancelDialog()});
    action(Command::SaveProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0");
    EXPECT_TRUE(editor->document().isModified());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.vlx"}).isEmpty());
}

// A and C are created by picture(). B.jpg and lost.wav are only paths that were never written, so
// the project refers to one missing picture and one missing music file.
TEST_F(EditorTest, MissingPicturesAndMusicAreDroppedAndReported) {
    const QByteArray a = picture("A.jpg"), c = picture("C.jpg");
    const QByteArray b = path("B.jpg").toUtf8(), lost = path("lost.wav").toUtf8();
    const QString file = project("gaps.vlx", {a, b, c}, {lost});
    const QByteArray onDisk = fileBytes(file);
    start();
    QStringList reported;
    QString reportCaption;
    ModalScript script({chooseFile(file), [&](QWidget* w) {
                            reportCaption = w->windowTitle();
                            auto* list = w->findChild<QListWidget*>();
                            for (int i = 0; list && i < list->count(); ++i)
                                reported.append(list->item(i)->text());
                            click(w, "btnOK");
                        }});
    action(Command::OpenProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(reportCaption, "Deleted Images");
    // The report lists the missing music before the missing picture and names the picture by its
    // file name only.
    EXPECT_EQ(reported, (QStringList{QString::fromUtf8(lost), "B.jpg"}));
    EXPECT_EQ(editor->document().slides(), (QList<QByteArray>{a, c}));
    const ProjectStore& store = editor->document().store();
    EXPECT_EQ(schema::read(store, schema::kGlobal, schema::ImageList), (QList<QByteArray>{a, c}));
    // A dropped picture loses its keys as well, and the music list is emptied. Even so, the
    // document is not marked modified.
    EXPECT_FALSE(store.keyExists(b, "ShowCaption"));
    EXPECT_TRUE(schema::read(store, schema::kGlobal, schema::Music).isEmpty());
    EXPECT_FALSE(editor->document().isModified());
    EXPECT_EQ(editor->window().statusText(1), "A.jpg");
    editor.reset(); // closing without saving leaves the file as it was
    EXPECT_EQ(fileBytes(file), onDisk);
}

// "Locate..." in the report: every missing picture found in the chosen folder comes back where
// it stood, with all its keys, as one step of the history.
TEST_F(EditorTest, MissingPicturesAreLocatedInAnotherFolderWithTheirKeys) {
    // The store is built directly so that B can carry caption keys. Only B is then recreated,
    // under new/.
    const QByteArray a = picture("A.jpg");
    const QByteArray b = path("B.jpg").toUtf8(), c = path("C.jpg").toUtf8();
    ProjectStore store;
    for (const QByteArray& slide : {a, b, c})
        schema::write(store, slide, schema::ShowCaption, true);
    schema::write(store, b, schema::CaptionString, QByteArray("Grandma's garden"));
    schema::write(store, b, schema::CaptionTop, 123);
    schema::write(store, schema::kGlobal, schema::ImageList, QList<QByteArray>{a, b, c});
    store.setFileName(path("moved.vlx"));
    store.saveToFile();
    ASSERT_TRUE(QDir(dir.path()).mkpath("new"));
    QImage(8, 8, QImage::Format_RGB32).save(path("new/B.jpg"), "JPG"); // C.jpg stays lost
    const QByteArray movedB = path("new/B.jpg").toUtf8();

    start();
    QStringList left;
    ModalScript script({chooseFile(path("moved.vlx")), [&](QWidget* report) {
                            auto* locate = report->findChild<QPushButton*>("btnLocate");
                            ASSERT_NE(locate, nullptr);
                            EXPECT_EQ(locate->text(), "Locate...");
                            // A second script answers the folder dialog that Locate opens inside
                            // the report.
                            ModalScript folder({[&](QWidget* w) {
                                auto* dialog = qobject_cast<QFileDialog*>(w);
                                ASSERT_NE(dialog, nullptr);
                                // Like the other pictures' dialogs, not the project's folder.
                                EXPECT_EQ(dialog->directory().absolutePath(),
                                          FolderMemory().startFolder(FolderMemory::Kind::Pictures));
                                typeAndAccept(dialog, dir.path(), "new");
                            }});
                            locate->click();
                            EXPECT_EQ(folder.pending(), 0);
                            auto* list = report->findChild<QListWidget*>();
                            for (int i = 0; list && i < list->count(); ++i)
                                left.append(list->item(i)->text());
                            EXPECT_TRUE(locate->isEnabled()); // C.jpg is still to be found
                            click(report, "btnOK");
                        }});
    action(Command::OpenProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(left, QStringList{"C.jpg"});
    // The folder chosen is where the next pictures' dialog starts.
    EXPECT_EQ(QSettings(path("settings.ini"), QSettings::IniFormat)
                  .value("LastFolder/Pictures")
                  .toString(),
              path("new"));
    ProjectDocument& doc = editor->document();
    // B comes back at its old place under its new path. C is still missing, so it stays out of the
    // list.
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{a, movedB}));
    EXPECT_EQ(schema::read(doc.store(), schema::kGlobal, schema::ImageList),
              (QList<QByteArray>{a, movedB}));
    // The keys move to the new path and are removed from the old one.
    EXPECT_EQ(doc.store().readString(movedB, "CaptionString", ""), "Grandma's garden");
    EXPECT_EQ(doc.store().readInteger(movedB, "CaptionTop", 0), 123);
    EXPECT_FALSE(doc.store().keyExists(b, "CaptionString"));
    EXPECT_TRUE(doc.isModified()); // the new paths are not in the file yet
    EXPECT_EQ(action(Command::Undo)->text(), "Undo Locate Pictures");
    // Undo returns to the state after opening, with only A; Redo restores B and its keys.
    action(Command::Undo)->trigger();
    EXPECT_EQ(doc.slides(), QList<QByteArray>{a});
    EXPECT_FALSE(doc.store().keyExists(movedB, "CaptionString"));
    action(Command::Redo)->trigger();
    EXPECT_EQ(doc.slides(), (QList<QByteArray>{a, movedB}));
    EXPECT_EQ(doc.store().readInteger(movedB, "CaptionTop", 0), 123);
}

TEST_F(EditorTest, AFailedOpenKeepsTheOpenProject) {
    const QByteArray a = picture("a.jpg");
    start({project("good.vlx", {a})});
    modify();
    // A file of bytes that cannot be read as a project.
    QFile bad(path("bad.vlx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(64, '\x7f'));
    bad.close();
    QString error;
    // The steps are Don't Save in the prompt, the bad file in the open dialog, and then the error
    // note, whose text is kept.
    ModalScript script({clickButton("btnDontSave"), chooseFile(bad.fileName()), noteText(&error)});
    action(Command::OpenProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    // Named, with the store's reason.
    EXPECT_TRUE(error.startsWith(path("bad.vlx") + " is not a Velmix! project ("))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(")")) << error.toStdString();
    // Longer than the message with empty parentheses, so the store did give a reason.
    EXPECT_GT(error.size(), (path("bad.vlx") + " is not a Velmix! project ()").size());
    EXPECT_EQ(editor->document().fileName(), path("good.vlx"));
    EXPECT_EQ(editor->document().slides(), QList<QByteArray>{a});
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0 - good.vlx");
    // The failed open changes neither the project, the caption nor the busy state.
    EXPECT_FALSE(editor->window().isBusy());
}

// The recent entry points at a file that was never written. The only window is the note, so no
// save prompt came first. The entry is dropped, Reopen is disabled and the change is kept.
TEST_F(EditorTest, ReopenOfAVanishedProjectSaysSoWithoutAskingToSave) {
    start();
    editor->recent().add(path("gone.vlx"));
    modify();
    QString text;
    ModalScript script({noteText(&text)});
    editor->window().findChild<QMenu*>("mru")->findChild<QAction*>("mruEntry0")->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(text, "Cannot find project.  It has either been moved or deleted");
    EXPECT_TRUE(editor->recent().isEmpty());
    EXPECT_FALSE(enabled(Command::ReopenProject));
    EXPECT_TRUE(editor->document().isModified());
}

TEST_F(EditorTest, AFailedSaveShowsTheReasonAndKeepsTheProjectModified) {
    const QString file = project("show.vlx", {});
    start({file});
    ASSERT_TRUE(QFile::remove(file));
    // A folder at the file's path makes the save fail, so the project stays modified and Save
    // stays enabled.
    ASSERT_TRUE(QDir(dir.path()).mkdir("show.vlx")); // a folder where the file goes
    modify();
    QString error;
    ModalScript script({noteText(&error)});
    action(Command::SaveProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(editor->document().isModified());
    EXPECT_TRUE(enabled(Command::SaveProject));
    EXPECT_EQ(caption(), "Nordwyn Velmix! V1.0 - show.vlx");
}

// Three attempts to close: Cancel keeps the window open. Save on an untitled project with its file
// dialog cancelled also keeps it open. Don't Save closes it, and no project file is written.
TEST_F(EditorTest, ClosingWithChangesIsGuardedByThePrompt) {
    start();
    MainWindow& w = editor->window();
    modify();
    {
        ModalScript script({clickButton("btnCancel")});
        w.close();
        EXPECT_TRUE(w.isVisible());
    }
    {
        ModalScript script({clickButton("btnSave"), cancelDialog()});
        action(Command::Exit)->trigger();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(editor->document().isModified());
    }
    {
        QString promptCaption;
        ModalScript script({clickButton("btnDontSave", &promptCaption)});
        action(Command::Exit)->trigger();
        EXPECT_EQ(promptCaption, "Exit Program");
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.vlx"}).isEmpty());
}

// Opening a project with no slides hides the canvas, sets the count to 0 and disables Run.
TEST_F(EditorTest, OpeningAProjectWithoutSlidesHidesTheCanvas) {
    start({project("one.vlx", {picture("a.jpg")})});
    ASSERT_TRUE(editor->window().scrollBox()->isVisible());
    ModalScript script({chooseFile(project("empty.vlx", {}))});
    action(Command::OpenProject)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_FALSE(editor->window().scrollBox()->isVisible());
    EXPECT_EQ(editor->window().statusText(0), "Total Slides: 0");
    EXPECT_FALSE(enabled(Command::Run));
}

// The title on screen gains a leading "*" while the project is modified and loses it when the
// project is marked saved, while caption() stays the plain text.
TEST_F(EditorTest, TheTitleOnScreenMarksUnsavedChanges) {
    start();
    QWindow* handle = editor->window().windowHandle();
    ASSERT_NE(handle, nullptr);
    const QString plain = caption();
    EXPECT_EQ(handle->title(), plain);
    modify();
    EXPECT_EQ(handle->title(), "*" + plain);
    EXPECT_EQ(caption(), plain); // the caption the commands set is unchanged
    editor->document().setModified(false);
    EXPECT_EQ(handle->title(), plain);
}
