// Create Standalone and the transition entries, wired to their back ends.
#include "document/projectdocument.h"
#include "editor/controllers/showcommands.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "store/projectstore.h"
#include "store/schema.h"
#include "testutils.h"
#include "transitions/registry.h"
#include "transitions/transition.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QProcessEnvironment>
#include <QUndoStack>

using namespace velmix;
using namespace velmix::test;

TEST_F(EditorTest, CreateStandaloneWritesAShowProgramThatCarriesTheShow) {
    const QByteArray a = picture("a.jpg"), b = picture("b.jpg");
    const QString file = project("show.vlx", {a, b});
    start({file});
    const QByteArray image = editor->document().store().saveToBytes();
    const QString target = path("myshow");
    ModalScript script({chooseFile(target)});
    action(Command::CreateStandalone)->trigger();
    EXPECT_EQ(script.pending(), 0);
    ASSERT_TRUE(QFile::exists(target));
    // The open project is only read.
    EXPECT_EQ(editor->document().store().saveToBytes(), image);
    EXPECT_FALSE(editor->document().isModified());

    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
    QProcessEnvironment env = programEnvironment();
    env.insert("VELMIX_SHOW_REPORT", "1");
    const ProgramRun run = runProgram(target, {}, env);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("slides: 2")) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains("slide " + a + ": " + QByteArray::number(QFile(a).size()) + " bytes"))
        << run.out.toStdString();
}

TEST_F(EditorTest, CreateStandaloneWritesAWindowsProgramWhenThatTypeIsChosen) {
    start({project("show.vlx", {picture("a.jpg"), picture("b.jpg")})});
    auto chooseWindows = [&](const QString& name) {
        return [this, name](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(),
                      QStringList({"Linux program (*)", "Windows program (*.exe)"}));
            dialog->selectNameFilter("Windows program (*.exe)");
            chooseFile(path(name))(w);
        };
    };
    ModalScript script({chooseWindows("winshow")});
    action(Command::CreateStandalone)->trigger();
    EXPECT_EQ(script.pending(), 0);
    // The type adds its extension; the file is the Windows player followed by the show.
    QFile file(path("winshow.exe"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray program = file.readAll();
    ASSERT_TRUE(program.startsWith("MZ"));
    EXPECT_TRUE(program.endsWith("VMXSHOW1"));

    // The next dialog offers the Windows type first.
    QString offered;
    ModalScript again({[&](QWidget* w) {
        offered = qobject_cast<QFileDialog*>(w)->selectedNameFilter();
        cancelDialog()(w);
    }});
    action(Command::CreateStandalone)->trigger();
    EXPECT_EQ(again.pending(), 0);
    EXPECT_EQ(offered, "Windows program (*.exe)");

    // Kept in the settings: a new editor offers it first too, until Linux is chosen.
    const QString show = editor->document().fileName();
    editor.reset();
    for (const char* expected : {"Windows program (*.exe)", "Linux program (*)"}) {
        start({show});
        editor->showCommands().setPlayerFile(path("no-player-here")); // no program is written
        offered.clear();
        QString note;
        ModalScript next({[&](QWidget* w) {
                              auto* dialog = qobject_cast<QFileDialog*>(w);
                              offered = dialog->selectedNameFilter();
                              dialog->selectNameFilter("Linux program (*)");
                              chooseFile(path("linuxshow"))(w);
                          },
                          noteText(&note)});
        action(Command::CreateStandalone)->trigger();
        EXPECT_EQ(next.pending(), 0);
        EXPECT_EQ(offered, expected);
        editor.reset();
    }
}

TEST_F(EditorTest, CreateStandaloneWithoutThePlayerSaysSo) {
    start({project("show.vlx", {picture("a.jpg")})});
    editor->showCommands().setPlayerFile(path("no-player-here"));
    QString message;
    ModalScript script({chooseFile(path("myshow")), noteText(&message)});
    action(Command::CreateStandalone)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(message, "Standalone creator not found!  Try reinstalling the application");
    EXPECT_FALSE(QFile::exists(path("myshow")));
    EXPECT_FALSE(editor->window().isBusy());
}

// A slide naming a file that is no picture: the show is built without it, and the editor says so.
TEST_F(EditorTest, CreateStandaloneNamesTheFilesItLeftOut) {
    const QString key = path("id_rsa");
    QFile secret(key);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("-----BEGIN OPENSSH PRIVATE KEY-----\n");
    secret.close();
    start({project("show.vlx", {picture("a.jpg"), key.toUtf8()})});
    QString message;
    ModalScript script({chooseFile(path("myshow")), noteText(&message)});
    action(Command::CreateStandalone)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(message, "Left out \"" + key + "\": its content is not a picture Velmix! shows");
    EXPECT_TRUE(QFile::exists(path("myshow")));
}

TEST_F(EditorTest, ClearTransitionsRemovesTheStoredTransition) {
    start();
    editor->document().setTransition(*createTransitionClass("TBlendTransition"));
    editor->document().setModified(false);
    ASSERT_TRUE(enabled(Command::ClearTransitions));
    QString question;
    ModalScript script({noteText(&question, QMessageBox::Ok)});
    action(Command::ClearTransitions)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(question, "Ok to remove transitions?");
    EXPECT_FALSE(editor->document().store().keyExists(schema::kGlobal, "TransitionType"));
    EXPECT_TRUE(editor->document().isModified());
    EXPECT_FALSE(enabled(Command::ClearTransitions));
}

TEST_F(EditorTest, TransitionsOpensTheTransitionEditor) {
    start();
    QString title;
    ModalScript script({[&](QWidget* w) {
        title = w->metaObject()->className();
        click(w, "btnOK");
    }});
    action(Command::Transitions)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(title, "velmix::TransitionEditor");
    EXPECT_EQ(schema::read(editor->document().store(), schema::kGlobal, schema::TransitionType),
              "TWipeTransition");
    EXPECT_TRUE(enabled(Command::ClearTransitions));
}

TEST_F(EditorTest, ASaveArrivingWhileTheTransitionDialogClosesSavesTheTransition) {
    const QString file = project("show.vlx", {picture("a.jpg")});
    start({file});
    modify();
    ModalScript script({[this](QWidget* w) {
        auto* choice = w->findChild<QComboBox*>("cboTransition");
        ASSERT_NE(choice, nullptr);
        choice->setCurrentIndex(int(transitionClassNames().indexOf("TBlendTransition")));
        click(w, "btnOK");
        // Fast input: Save comes before the dialog's event loop has returned.
        action(Command::SaveProject)->trigger();
    }});
    action(Command::Transitions)->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_FALSE(editor->document().isModified());
    EXPECT_EQ(ProjectDocument::readProject(file)->readString("Global", "TransitionType", ""),
              "TBlendTransition");
    EXPECT_EQ(editor->document().undoStack()->undoText(), "Transitions");
}
