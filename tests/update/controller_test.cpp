// The editor's side: what the user is asked and told, the download window, and starting the
// verified installer.
#include "editor/controllers/updatecommands.h"
#include "editor/dialogs/downloaddialog.h"
#include "modalscript.h"
#include "update/messages.h"
#include "updatefixture.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <testutils.h>

using namespace velmix;
using namespace velmix::test;
using namespace velmix::update;

// Wires UpdateCommands to hooks that record instead of acting. Save prompts are logged and
// answered with saveAnswer, installer starts are logged and answered with launchWorks, and ends of
// the program are counted.
class UpdateControllerTest : public UpdateSite {
protected:
    QWidget window;
    QStringList saveQuestions; // the action names the save prompt was shown with
    bool saveAnswer = true;    // go on
    // Two entries are added per start, path then parameters, so one start gives a size of 2.
    QStringList launched;      // path and parameters of each installer start
    bool launchWorks = true;
    int programEnds = 0;
    std::unique_ptr<UpdateCommands> controller;

    void SetUp() override {
        UpdateCommands::Hooks hooks;
        hooks.askSaveChanges = [this](const QString& action) {
            saveQuestions << action;
            return saveAnswer;
        };
        // Opening the file checks that the installer is still on disk at the moment it is started.
        // The third parameter, an out text, is left unset.
        hooks.launchInstaller = [this](const QString& path, const QString& params, QString*) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)); // still there when it is started
            launched << path << params;
            return launchWorks;
        };
        hooks.endProgram = [this] { ++programEnds; };
        // SetUp builds a new controller for each test, on `window` and with the fixture's
        // settings().
        controller = std::make_unique<UpdateCommands>(&window, settings(), hooks);
    }

    // Runs a check to its end, answering the boxes that come up with `answers` in order.
    // Returns the texts of the boxes shown; fails when fewer boxes came than answers given.
    QStringList check(bool manual, const std::vector<QMessageBox::StandardButton>& answers) {
        // The list is shared through a pointer because each step lambda is copied into
        // ModalScript, and all of them must append to the same list that is returned.
        auto texts = std::make_shared<QStringList>();
        std::vector<ModalScript::Step> steps;
        // Each answer becomes one step: it records the box text, then clicks the requested button.
        // If the box has no such button, it rejects the box.
        for (auto answer : answers)
            steps.push_back([answer, texts](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    *texts << box->text();
                    if (box->button(answer))
                        box->button(answer)->click();
                    else
                        box->reject();
                }
            });
        // One step more than expected, to notice a box too many.
        steps.push_back([texts](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                *texts << box->text();
                box->reject();
            }
        });
        // The script is in place before the check starts, so the first box opened is answered at
        // once.
        ModalScript script(steps);
        QSignalSpy ended(controller.get(), &UpdateCommands::checkEnded);
        manual ? controller->checkOnRequest() : controller->checkAtStartup();
        EXPECT_TRUE(waitForSignal(ended, 20000));
        EXPECT_TRUE(flushEvents()); // a box that should not come would open now
        // A pending count of exactly 1 means every scripted answer was used and the spare step was
        // not. Too few boxes leave more than one step pending, and one box too many uses up the
        // spare.
        EXPECT_EQ(script.pending(), 1) << texts->join(" | ").toStdString();
        return *texts;
    }
};

// Each case runs first as a start-up check, where no box may appear, and then as a manual check,
// where exactly one box shows the case's message and is answered Ok.
TEST_F(UpdateControllerTest, OnlyAManualCheckReportsNoUpdateAndErrors) {
    struct Case {
        const char* what;
        Response page;
        QString message;
    };
    const Case cases[] = {
        {"same version",
         {200, informationPage({{"mxProduct", "Velmix!"}, {"mxVersion", "1.0"}})},
         kNoUpdateFoundText},
        {"no mxProduct", {200, informationPage({{"mxVersion", "2.0"}})}, kDownloadErrorText},
        {"no page", {404, "gone"}, kDownloadErrorText},
    };
    for (const Case& c : cases) {
        server.route("/info", c.page);
        EXPECT_EQ(check(false, {}), QStringList()) << c.what;
        EXPECT_FALSE(controller->isManualCheck());
    }
    for (const Case& c : cases) {
        server.route("/info", c.page);
        EXPECT_EQ(check(true, {QMessageBox::Ok}), QStringList{c.message}) << c.what;
        EXPECT_TRUE(controller->isManualCheck());
    }
    // QStringList(n, value) holds n copies. Only the three manual checks asked to save, so the
    // start-up checks did not prompt.
    EXPECT_EQ(saveQuestions, QStringList(std::size(cases), kCheckForUpdateAction));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(programEnds, 0);
}

// With the prompt cancelled, checkOnRequest returns with no checker running and the manual flag
// cleared. After the events are flushed, the server has still received no request.
TEST_F(UpdateControllerTest, CancellingTheSavePromptPerformsNoCheck) {
    publish("1.0", bytes(10));
    saveAnswer = false;
    controller->checkOnRequest();
    EXPECT_FALSE(controller->checker().isRunning());
    EXPECT_FALSE(controller->isManualCheck());
    EXPECT_TRUE(flushEvents());
    EXPECT_TRUE(server.requests().isEmpty());
}

// Answering No to the update box leaves /info as the only request, so the installer was never
// downloaded.
TEST_F(UpdateControllerTest, AnsweringNoDownloadsNothing) {
    publish("1.1", bytes(20000));
    EXPECT_EQ(check(false, {QMessageBox::No}), QStringList{kUpdateAvailableText});
    EXPECT_EQ(server.requests(), QStringList{"/info"});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(UpdateControllerTest, AVerifiedUpdateIsStartedAndTheProgramEnds) {
    for (int size : {20000, 5000}) { // a small one finishes without "Download complete"
        const QByteArray installer = bytes(size);
        // The fourth argument is the run parameters. They must reach the launch hook unchanged.
        publish("2.0", installer, "x", "/S --quiet");
        launched.clear();
        const QStringList texts =
            check(true, size > 10000 ? std::vector{QMessageBox::Yes, QMessageBox::Ok}
                                     : std::vector{QMessageBox::Yes});
        QStringList expected{kUpdateAvailableText};
        if (size > 10000)
            expected << kDownloadCompleteText;
        EXPECT_EQ(texts, expected);
        // Exactly one start, recorded as path and parameters.
        ASSERT_EQ(launched.size(), 2);
        EXPECT_EQ(QFileInfo(launched[0]).fileName(), "x");
        EXPECT_EQ(launched[1], "/S --quiet");
        EXPECT_FALSE(controller->downloadDialog()->isVisible());
        // The progress bar's maximum and its final value both equal the installer size, for
        // example 20000 and 20000.
        const auto* bar = controller->downloadDialog()->findChild<QProgressBar*>("ProgressBar1");
        EXPECT_EQ(bar->maximum(), size);
        EXPECT_EQ(bar->value(), size);
    }
    // Both sizes ended the program, so two ends were counted.
    EXPECT_EQ(programEnds, 2);
}

TEST_F(UpdateControllerTest, ATamperedInstallerIsNeverStarted) {
    publish("1.1", bytes(20000));
    // The bytes differ from the signed ones but have the same size. The boxes show that the
    // download completes and only then is the installer refused.
    server.route("/setup.run", {200, bytes(20000, 'b')}); // not the bytes the maker signed
    EXPECT_EQ(check(false, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Ok}),
              (QStringList{kUpdateAvailableText, kDownloadCompleteText, kCannotExecuteText}));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(programEnds, 0); // the program and its project stay
}

// The launch hook returns failure. The start is still attempted, since two entries are recorded,
// but the program does not end and the cannot-execute box is shown.
TEST_F(UpdateControllerTest, AnInstallerThatWillNotStartIsReported) {
    publish("1.1", bytes(300));
    launchWorks = false;
    EXPECT_EQ(check(true, {QMessageBox::Yes, QMessageBox::Ok}),
              (QStringList{kUpdateAvailableText, kCannotExecuteText}));
    EXPECT_EQ(launched.size(), 2);
    EXPECT_EQ(programEnds, 0);
}

// A start-up check asks to save only once the update is accepted. A cancelled prompt prevents the
// start, and the second run, answered with save, prompts, starts the installer and ends the
// program once.
TEST_F(UpdateControllerTest, AnUpdateFoundAtStartUpAsksToSaveBeforeTheProgramEnds) {
    publish("1.1", bytes(300));
    saveAnswer = false; // "Cancel"
    EXPECT_EQ(check(false, {QMessageBox::Yes}), QStringList{kUpdateAvailableText});
    EXPECT_EQ(saveQuestions, QStringList{kCheckForUpdateAction});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(programEnds, 0);

    saveAnswer = true; // "Save" or "Don't Save"
    check(false, {QMessageBox::Yes});
    EXPECT_EQ(saveQuestions.size(), 2);
    EXPECT_EQ(launched.size(), 2);
    EXPECT_EQ(programEnds, 1);
}

// The first manual check prompts only before checking, so accepting the update does not prompt
// again. In the second check an edit made while the update box is open brings a second prompt,
// making three in all.
TEST_F(UpdateControllerTest, AManualCheckAsksAgainOnlyAfterLaterEdits) {
    publish("1.1", bytes(300));
    check(true, {QMessageBox::Yes});
    EXPECT_EQ(saveQuestions.size(), 1); // before the check only
    EXPECT_EQ(programEnds, 1);

    // Edited while the update question was open: offered for saving again before the end.
    ModalScript edit({[this](QWidget* w) {
        controller->noteProjectChanged();
        answerBox(QMessageBox::Yes)(w);
    }});
    QSignalSpy ended(controller.get(), &UpdateCommands::checkEnded);
    controller->checkOnRequest();
    ASSERT_TRUE(waitForSignal(ended, 20000));
    EXPECT_EQ(saveQuestions.size(), 3);
    EXPECT_EQ(programEnds, 2);
}

// The server holds the response after 20000 of 50000 bytes, so the window is open mid-download
// when it is closed. Answering No keeps it open and the download finishes; answering Yes cancels
// it with nothing started.
TEST_F(UpdateControllerTest, ClosingTheDownloadWindowAsksWhetherToCancel) {
    const QByteArray installer = bytes(50000);
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        publish("1.1", installer);
        Response held{200, installer};
        held.holdAfter = 20000;
        server.route("/setup.run", held);
        launched.clear();
        DownloadDialog* dialog = controller->downloadDialog();
        auto* bar = dialog->findChild<QProgressBar*>("ProgressBar1");
        QString question;
        // The first step accepts the update, and the second answers the cancel question and stores
        // its text.
        ModalScript script({answerBox(QMessageBox::Yes), answerBox(answer, &question)});
        QSignalSpy ended(controller.get(), &UpdateCommands::checkEnded);
        controller->checkOnRequest();
        // Waits until progress has reached exactly the amount the server sends before holding.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 20000; }, 10000));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), kDownloadingCaption);
        dialog->close();
        EXPECT_EQ(question, kCancelDownloadText);
        EXPECT_EQ(dialog->isVisible(), answer == QMessageBox::No);
        // The server is released in both branches so that the held connection can end.
        server.release();
        if (answer == QMessageBox::No) {
            // The download goes on to its end ("Download complete" is answered by hand here).
            ModalScript complete({answerBox(QMessageBox::Ok)});
            ASSERT_TRUE(waitForSignal(ended, 10000));
            EXPECT_EQ(bar->value(), 50000);
            EXPECT_EQ(launched.size(), 2);
        } else {
            ASSERT_TRUE(waitForSignal(ended, 10000));
            EXPECT_TRUE(launched.isEmpty()); // cancelled without a word
        }
        EXPECT_FALSE(dialog->isVisible());
        // Both scripted boxes came up.
        EXPECT_EQ(script.pending(), 0);
    }
}

// After an installer is started, its file lies in a subfolder of installerFolders. Links to an
// outside folder are placed both in that subfolder and at the top. A new UpdateCommands must then
// clear the folders except the one another checker is downloading into, without deleting the link
// targets.
TEST_F(UpdateControllerTest, TheNextStartRemovesTheInstallersFolders) {
    publish("1.1", bytes(300));
    check(true, {QMessageBox::Yes});
    ASSERT_EQ(launched.size(), 2);
    const QString folders = settings().installerFolders;
    EXPECT_TRUE(launched[0].startsWith(folders + "/"));
    QTemporaryDir elsewhere;
    QFile kept(elsewhere.filePath("kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    // QFile::link makes a symbolic link on Unix, so removal must not recurse into `elsewhere`.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QFileInfo(launched[0]).absolutePath() + "/link"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folders + "/link"));
    controller.reset(); // this run ends

    // Another instance is downloading meanwhile: its folder stays.
    Response held{200, bytes(300)};
    held.holdAfter = 100;
    server.route("/setup.run", held);
    UpdateChecker other(settings());
    QSignalSpy progress(&other, &UpdateChecker::progress);
    // The second checker downloads as soon as it is told of an update, with no controller or boxes
    // involved.
    QObject::connect(&other, &UpdateChecker::updateAvailable, &other, [&] { other.download(); });
    other.start();
    // The first progress signal means the download is under way, so downloadPath names the folder
    // in use.
    ASSERT_TRUE(waitFor([&] { return !progress.isEmpty(); }, 10000));
    const QString busy = QFileInfo(other.downloadPath()).absoluteDir().dirName();

    // The empty hooks show that construction alone removes the old folders.
    UpdateCommands next(&window, settings(), {});
    // Hidden and system entries are listed too, so leftover links or dot files would show up. Only
    // the busy folder may remain.
    EXPECT_EQ(QDir(folders).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot),
              QStringList{busy});
    EXPECT_TRUE(kept.exists()); // links are removed, never followed
    other.cancel();
    server.release();
}
