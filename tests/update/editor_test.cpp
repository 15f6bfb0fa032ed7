// The update check in the editor: the Help menu's entry, the start-up check and its toggle,
// and an update found, verified and started end to end.
#include "document/projectdocument.h"
#include "editor/controllers/updatecommands.h"
#include "editor/editor.h"
#include "editor/frame/mainwindow.h"
#include "modalscript.h"
#include "update/messages.h"
#include "updatefixture.h"

#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <testutils.h>

using namespace velmix;
using namespace velmix::test;
using namespace velmix::update;

class EditorUpdateTest : public UpdateSite {
protected:
    // Writes the information page address and the start-up toggle to an ini file inside a scope,
    // so they are written before the Editor reads them.
    std::unique_ptr<Editor> makeEditor(bool checkAtStartup) {
        const QString file = folder.filePath("settings.ini");
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(kInformationPageSetting, server.url("/info").toString());
            settings.setValue("mnuHelpAutoCheck.Checked", checkAtStartup);
        }
        EditorOptions options;
        options.settingsFile = file;
        options.dataFolder = folder.filePath("xdg");
        options.refreshDesktopDatabases = false;
        auto editor = std::make_unique<Editor>(std::move(options));
        UpdateChecker& checker = editor->updates().checker();
        // The address must come from the ini file. The test key and the installer folder are then
        // set directly on the checker, after construction.
        EXPECT_EQ(checker.settings().informationPage, server.url("/info")); // from the setting
        UpdateSettings withKey = checker.settings();
        withKey.publicKey = key.publicKey;
        withKey.installerFolders = cache.filePath("installers");
        checker.setSettings(withKey);
        Editor* e = editor.get();
        // The editor runs this callable at start-up. It captures the raw pointer, which stays
        // valid while the returned editor lives.
        editor->setStartupUpdateCheck([e] { e->updates().checkAtStartup(); });
        return editor;
    }
};

// When unticked, showing the editor starts no check and sends no request. When ticked, the check
// is already running right after show and ends with no box, leaving the scripted Ok unused.
TEST_F(EditorUpdateTest, TheStartUpCheckRunsSilentlyWhenTicked) {
    publish("1.0", bytes(10));
    for (bool ticked : {false, true}) {
        auto editor = makeEditor(ticked);
        QSignalSpy ended(&editor->updates(), &UpdateCommands::checkEnded);
        editor->show();
        EXPECT_EQ(editor->updates().checker().isRunning(), ticked);
        if (ticked) {
            ModalScript none({answerBox(QMessageBox::Ok)});
            ASSERT_TRUE(waitForSignal(ended));
            ASSERT_TRUE(flushEvents());
            EXPECT_EQ(none.pending(), 1); // "No update found" is not said at start-up
        }
        EXPECT_EQ(server.requests().size(), ticked ? 1 : 0);
    }
}

// With a modified document, the command first shows the save prompt captioned with the check's
// action name. Cancel stops everything before any request, while Don't Save goes on and reports no
// update.
TEST_F(EditorUpdateTest, CheckForUpdateAsksToSaveFirst) {
    publish("1.0", bytes(10));
    auto editor = makeEditor(false);
    editor->show();
    editor->document().setModified(true);
    QString caption;
    ModalScript cancel({[&](QWidget* w) {
        caption = w->windowTitle();
        click(w, "btnCancel");
    }});
    editor->window().trigger(Command::CheckForUpdate);
    EXPECT_EQ(caption, kCheckForUpdateAction);
    EXPECT_FALSE(editor->updates().checker().isRunning());
    EXPECT_TRUE(server.requests().isEmpty());

    QString message;
    ModalScript dontSave(
        {[](QWidget* w) { click(w, "btnDontSave"); }, answerBox(QMessageBox::Ok, &message)});
    QSignalSpy ended(&editor->updates(), &UpdateCommands::checkEnded);
    editor->window().trigger(Command::CheckForUpdate);
    ASSERT_TRUE(waitForSignal(ended));
    EXPECT_EQ(message, kNoUpdateFoundText);
}

TEST_F(EditorUpdateTest, TheEditorStartsAVerifiedUpdateAndEnds) {
    const QString marker = folder.filePath("started");
    // It removes itself and its folder once it has run, as an installer may.
    QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1\"\n"
                        "rm -f \"$0\"; rmdir \"$(dirname \"$0\")\"\n";
    // 1200 lines of 10 bytes add 12000 bytes, which puts the installer above the size at which a
    // "Download complete" box appears, so the scripted Ok is used.
    script += QByteArray("# padding\n").repeated(1200);
    publish("1.1", script, "setup.sh", marker + " --quiet");
    auto editor = makeEditor(false);
    editor->show();
    QSignalSpy ended(&editor->updates(), &UpdateCommands::checkEnded);
    ModalScript answers({answerBox(QMessageBox::Yes), answerBox(QMessageBox::Ok)});
    editor->window().trigger(Command::CheckForUpdate);
    ASSERT_TRUE(waitForSignal(ended, 20000));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(editor->window().isVisible()); // the program ends
    // The script runs after the window has closed, so the test waits for its output file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).size() > 0; }, 10000));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // The parameters "marker --quiet" arrive as two arguments, and the script writes one line for
    // each.
    EXPECT_EQ(started.readAll(), (marker + "\n--quiet\n").toUtf8());
}

TEST_F(EditorUpdateTest, TheEditorRefusesATamperedUpdateAndStays) {
    const QString marker = folder.filePath("started");
    QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1\"\n";
    publish("1.1", script, "setup.sh", marker);
    // The served script has one more line than the signed one, so verification fails, the window
    // stays, and the marker is never written.
    server.route("/setup.run", {200, script + "echo tampered >> \"$1\"\n"});
    auto editor = makeEditor(false);
    editor->show();
    QSignalSpy ended(&editor->updates(), &UpdateCommands::checkEnded);
    QString refusal;
    ModalScript answers({answerBox(QMessageBox::Yes), answerBox(QMessageBox::Ok, &refusal)});
    editor->window().trigger(Command::CheckForUpdate);
    ASSERT_TRUE(waitForSignal(ended, 20000));
    EXPECT_EQ(refusal, kCannotExecuteText);
    EXPECT_TRUE(editor->window().isVisible());
    EXPECT_FALSE(QFileInfo::exists(marker));
}
