// "Export Video..." in the editor: the save dialog, the progress dialog with Cancel, the result.
#include "document/projectdocument.h"
#include "editor/controllers/videocommands.h"
#include "editor/dialogs/exportvideodialog.h"
#include "editor/editor.h"
#include "editor/frame/mainwindow.h"
#include "editorfixture.h"
#include "modalscript.h"
#include "showfixture.h"
#include "testutils.h"
#include "videoreader.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace velmix;
using velmix::test::EditorFixture;

namespace {

// Types a name into the save dialog and accepts it.
test::ModalScript::Step saveAs(const QString& path, QString* offered = nullptr) {
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), "dlgSaveVideo");
        if (offered)
            *offered = dialog->selectedFiles().value(0);
        test::typeAndAccept(dialog, QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
    };
}

} // namespace

// From the Project menu to the file: the save dialog offers a name beside the project, the
// progress runs while the window keeps answering, and the result is reported.
TEST(ExportVideoCommand, ProjectMenuWritesTheVideo) {
    test::ShowFixture show(QSize(320, 240), 2, 2);
    const QString project = show.save();
    EditorFixture fixture(project);
    MainWindow& window = fixture.editor->window();
    QAction* entry = window.action(Command::ExportVideo);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "Export Video...");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(fixture.menuOf(Command::ExportVideo), "&Project");

    const QString target = show.path("made.mp4");
    QString offered, report;
    int progressSeen = 0;
    QString timeLeftSeen;
    test::ModalScript script({
        saveAs(target, &offered),
        [&](QWidget* w) {
            auto* dialog = qobject_cast<ExportVideoDialog*>(w);
            ASSERT_TRUE(dialog);
            test::letWork(dialog); // it closes when the video is written
            // The dialog's own events run while the export works: its bar moves.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                progressSeen =
                    std::max(progressSeen, dialog->findChild<QProgressBar*>("pbExport")->value());
                timeLeftSeen = dialog->findChild<QLabel*>("lblTimeLeft")->text();
                return progressSeen > 0;
            }));
        },
        test::answerBox(QMessageBox::Ok, &report),
    });
    window.trigger(Command::ExportVideo);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(offered, show.path("show.mp4"));
    EXPECT_GT(progressSeen, 0);
    EXPECT_FALSE(timeLeftSeen.isEmpty());
    EXPECT_TRUE(report.contains("made.mp4")) << report.toStdString();
    const test::VideoFacts f = test::readVideoFacts(target);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(QSize(f.width, f.height), QSize(320, 240));
    EXPECT_NEAR(f.videoSeconds, 4.0, 0.001);
}

// Cancel stops the export at once and leaves no file; an error is shown in one line.
TEST(ExportVideoCommand, CancelLeavesNoFileAndErrorsAreShown) {
    test::ShowFixture show(QSize(320, 240), 2, 600);
    const QString project = show.save();
    EditorFixture fixture(project);
    VideoCommands& commands = fixture.editor->videoCommands();

    const QString target = show.path("long.mp4");
    test::ModalScript cancel({[&](QWidget* w) {
        auto* dialog = qobject_cast<ExportVideoDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return dialog->findChild<QProgressBar*>("pbExport")->value() > 0; }));
        dialog->findChild<QPushButton*>("btnCancel")->click();
        EXPECT_FALSE(dialog->findChild<QPushButton*>("btnCancel")->isEnabled());
    }});
    EXPECT_FALSE(commands.exportVideoTo(target));
    EXPECT_EQ(cancel.pending(), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(show.dir.path()).entryList({"*.part"}, QDir::Files), QStringList());

    QString error;
    // The progress dialog may show before the error does.
    test::ModalScript failure({[&](QWidget* w) {
        if (qobject_cast<ExportVideoDialog*>(w))
            return test::passOver(w);
        test::answerBox(QMessageBox::Ok, &error)(w);
    }});
    EXPECT_FALSE(commands.exportVideoTo(show.path("no/folder/out.mp4")));
    EXPECT_TRUE(error.contains("no/folder/out.mp4")) << error.toStdString();
}
